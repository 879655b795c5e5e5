/*
 * Turns a stored battle back into the observer calls that a display draws from, and loads such
 * records from disk. The constructor prepares icons and notes the frame in which each robot left.
 * After that, start() resets the battle state, drawFrame() feeds one frame's recorded calls to the
 * display, and seek() and advance() choose the frames and finish with chrononEnded. They share
 * position_, which counts the frames already drawn, so the frame on show is position_ - 1. The
 * free functions at the end choose a file, read it and turn failures into a message.
 */
#include "record/replay.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "arena/the_fallen.h"
#include "vm/projectile.h"

namespace brakmor::record {

namespace {

// What a slot of the arena shows where a robot has no icon of its own (icon 0 falls back
// to the slot's picture in the display itself).
robotfile::Bytes defaultIcon(const host::ProgramFolder& folder, int k, std::size_t i) {
  if (i == 0) return {};
  // Slot 1 has a picture per robot and later slots share one: robot 3 gets "3#1.ico" for slot 1
  // and "NoIcon#4.ico" for slot 4.
  const std::string name = i == 1 ? std::to_string(k) + "#1.ico" : "NoIcon#" + std::to_string(i) + ".ico";
  std::ifstream in(folder.miscdata(name), std::ios::binary);
  if (!in) return {};
  return robotfile::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The parameter is moved into record_ first, so the body must read record_ and not `record`.
Replay::Replay(BattleRecord record, const host::ProgramFolder& folder)
    : record_(std::move(record)), state_(std::make_unique<vm::BattleState>()) {
  vm::BattleState& b = *state_;
  b.robotCount = record_.robotCount();
  for (int k = 1; k <= b.robotCount; ++k) {
    // Recorded robots count from 0, while the battle state's names and teams count from 1.
    const RecordedRobot& r = record_.robots[static_cast<std::size_t>(k - 1)];
    b.names[static_cast<std::size_t>(k)] = r.name;
    b.team[static_cast<std::size_t>(k)] = r.team;
    BattleResources icons;
    for (std::size_t i = 0; i < icons.icons.size(); ++i)
      icons.icons[i] = r.icons[i].empty() ? defaultIcon(folder, k, i) : r.icons[i];
    resources_.push_back(std::move(icons));
  }
  // When each robot left the battle, for the panels' labels.
  takenOutAt_.fill(-1);
  for (int f = 0; f < length(); ++f) {
    const RecordedFrame& frame = record_.frames[static_cast<std::size_t>(f)];
    if (record_.drawingRecorded()) {
      for (std::uint32_t i = 0; i < frame.callCount; ++i) {
        const DrawCall& c = record_.calls[frame.firstCall + i];
        // The test for a negative entry keeps the first removal, so a later call for the same
        // robot changes neither the frame nor the kind.
        if (c.kind == DrawKind::TakenOut && takenOutAt_[c.robot] < 0) {
          takenOutAt_[c.robot] = f;
          removal_[c.robot] = static_cast<vm::Removal>(c.a);
        }
      }
    } else {
      // Without recorded calls, the first frame whose status is no longer running stands for the
      // removal.
      for (int k = 1; k <= b.robotCount; ++k)
        if (frame.robots[static_cast<std::size_t>(k)].status != vm::kRunning && takenOutAt_[static_cast<std::size_t>(k)] < 0)
          takenOutAt_[static_cast<std::size_t>(k)] = f;
    }
  }
}

const RobotFigures& Replay::figures(int robot) const {
  static const RobotFigures kNone{};
  const auto k = static_cast<std::size_t>(std::clamp(robot, 1, vm::kMaxRobots));
  // At position 0 no frame has been drawn, so the figures come from the set-up, indexed from 0. A
  // robot number beyond the record gets the static empty figures, which outlive the returned
  // reference.
  if (position_ == 0) return k <= record_.robots.size() ? record_.robots[k - 1].figures : kNone;
  return record_.frames[static_cast<std::size_t>(position_ - 1)].robots[k];
}

std::string Replay::removalLabel(int robot) const {
  if (robot < 1 || robot > vm::kMaxRobots) return {};
  const int f = takenOutAt_[static_cast<std::size_t>(robot)];
  // Frame f is on show from position f + 1: a robot taken out in frame 311 has no label at
  // position 311 and gets one at 312.
  if (f < 0 || f >= position_) return {};
  const std::int32_t chronon = record_.frames[static_cast<std::size_t>(f)].chronon;
  // Old records do not say how a robot left.
  if (!record_.drawingRecorded()) return "Out - Time: " + std::to_string(chronon);
  return arena::removalLabel(removal_[static_cast<std::size_t>(robot)], chronon);
}

// Restores the set-up positions and turrets that drawFrame() overwrites, so a seek backwards does
// not begin from later values.
void Replay::start(vm::BattleObserver& display) {
  vm::BattleState& b = *state_;
  for (int k = 1; k <= b.robotCount; ++k) {
    const RecordedRobot& r = record_.robots[static_cast<std::size_t>(k - 1)];
    vm::RobotState& s = b.robot(k);
    s.status = vm::kRunning;
    s.posX = r.x, s.posY = r.y;
    s.turretShape = r.turretShape, s.turretX = r.turretX, s.turretY = r.turretY;
  }
  b.chronon = 0;
  display.battleStarted(b);
}

void Replay::drawFrame(int f, vm::BattleObserver& display, bool lastingOnly) {
  vm::BattleState& b = *state_;
  const RecordedFrame& frame = record_.frames[static_cast<std::size_t>(f)];
  b.chronon = frame.chronon;
  for (std::uint32_t i = 0; i < frame.callCount; ++i) {
    const DrawCall& c = record_.calls[frame.firstCall + i];
    vm::RobotState& r = b.robot(c.robot);
    switch (c.kind) {
      case DrawKind::Clear:
        if (!lastingOnly) display.arenaCleared();
        break;
      case DrawKind::Robot:
        if (lastingOnly) break;
        // The state is updated before the display is told, because the display is handed this same
        // robot record.
        r.posX = static_cast<std::int32_t>(c.x), r.posY = static_cast<std::int32_t>(c.y);
        r.turretShape = c.a, r.turretX = c.b, r.turretY = c.c;
        display.robotDrawn(c.robot, r);
        break;
      case DrawKind::Icon: display.iconShown(c.robot, c.a); break;
      case DrawKind::Shot: {
        if (lastingOnly && c.a != vm::kDrone) break;
        // The same record every time: a drone's picture follows its record.
        vm::Projectile& p = drawn_[static_cast<std::size_t>(c.index)];
        // drawn_ is never resized, so a given index keeps the same address from frame to frame.
        p.kind = c.a, p.x = c.x, p.y = c.y, p.heading = c.b, p.stamp = c.c;
        display.projectileDrawn(p, frame.chronon);
        break;
      }
      case DrawKind::Strike:
        if (!lastingOnly) display.strikeShown(c.x, c.y, static_cast<vm::StrikeMark>(c.a));
        break;
      case DrawKind::Laser: {
        if (lastingOnly) break;
        // For a laser, a and b carry the robot's position, while x and y go to the projectile.
        r.posX = c.a, r.posY = c.b;
        vm::Projectile& p = drawn_[0];
        p.kind = vm::kLaser, p.x = c.x, p.y = c.y, p.stamp = c.c, p.owner = c.robot;
        display.laserShown(c.robot, p);
        break;
      }
      // Not skipped under lastingOnly: a seek past a removal must still tell the display that the
      // robot is gone.
      case DrawKind::TakenOut:
        r.posX = static_cast<std::int32_t>(c.x), r.posY = static_cast<std::int32_t>(c.y);
        display.robotTakenOut(c.robot, static_cast<vm::Removal>(c.a), frame.chronon);
        break;
      case DrawKind::FragmentsMoved: display.fragmentsMoved(c.robot, c.a); break;
      case DrawKind::FragmentsHidden: display.fragmentsHidden(c.robot); break;
    }
  }
  // Moves on only after the calls, so chrononEnded, which the callers send next, sees the
  // following chronon.
  b.chronon = frame.chronon + 1;
}

void Replay::seek(int position, vm::BattleObserver& display) {
  position_ = std::clamp(position, 0, length());
  start(display);
  // Seeking to 10 repeats the lasting calls of frames 0 to 8 and then draws frame 9 in full;
  // seeking to 0 leaves just the set-up.
  for (int f = 0; f + 1 < position_; ++f) drawFrame(f, display, true);
  if (position_ > 0) drawFrame(position_ - 1, display, false);
  display.chrononEnded(*state_);
}

void Replay::play(vm::BattleObserver& display) {
  if (atEnd()) seek(0, display);
  // An empty record is at its end from the beginning, so it never starts playing.
  playing_ = length() > 0;
}

bool Replay::advance(vm::BattleObserver& display) {
  if (!playing_ || atEnd()) {
    playing_ = false;
    return false;
  }
  // position_ is already raised when drawFrame() runs, so a display that asks for figures or
  // labels meanwhile gets those of the frame being drawn.
  drawFrame(position_++, display, false);
  display.chrononEnded(*state_);
  if (atEnd()) playing_ = false;
  return true;
}

void Replay::stepForward(vm::BattleObserver& display) {
  // advance() draws nothing unless playing, so the flag is raised for this one call and the replay
  // is left paused.
  playing_ = true;
  advance(display);
  playing_ = false;
}

void Replay::stepBack(vm::BattleObserver& display) {
  playing_ = false;
  // Drawing cannot be undone, so the earlier position is rebuilt from the start; at 0 the clamp in
  // seek() turns -1 into 0.
  seek(position_ - 1, display);
}

std::optional<std::filesystem::path> chooseBattleRecord(host::Prompter& prompter) {
  host::FileDialog d;
  d.kind = host::FileDialog::Kind::Open;
  d.title = kOpenBattleRecordTitle;
  d.filter = "Battle Records|*.jsonl|All Files|*.*|";
  auto file = prompter.chooseFile(d);
  if (!file || file->empty()) return std::nullopt;
  return file;
}

LoadedRecord loadBattleRecord(const std::filesystem::path& file, const host::ProgramFolder& folder,
                              const RecordProgress& progress) {
  LoadedRecord loaded;
  try {
    loaded.replay = std::make_unique<Replay>(readBattleRecordFile(file, progress), folder);
    loaded.replay->setFile(file);
  } catch (const BattleRecordCancelled&) {
    loaded.cancelled = true;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it and show the
    // library's own text.
    loaded.problem = "the record is too large for the memory left";
  } catch (const std::exception& e) {
    loaded.problem = e.what();
  }
  return loaded;
}

void tellRecordRefused(host::Prompter& prompter, const std::filesystem::path& file, const std::string& problem) {
  prompter.message({"The battle record " + file.string() + " cannot be played:\r" + problem, kOpenBattleRecordTitle,
                    host::Buttons::Ok, host::Answer::Ok, host::Icon::Error});
}

std::unique_ptr<Replay> openBattleRecord(host::Prompter& prompter, const host::ProgramFolder& folder,
                                         std::optional<std::filesystem::path> file) {
  if (!file) file = chooseBattleRecord(prompter);
  if (!file) return nullptr;
  LoadedRecord loaded = loadBattleRecord(*file, folder);
  // A cancelled load also has no replay, but the player asked for that and gets no message.
  if (!loaded.replay && !loaded.cancelled) tellRecordRefused(prompter, *file, loaded.problem);
  // The explicit move is needed because a member of a local is not moved implicitly, and a
  // unique_ptr cannot be copied.
  return std::move(loaded.replay);
}

}  // namespace brakmor::record
