// The slots themselves: the loader, closing with the move-up, selection, teams, the
// editing-window guards and what a battle takes from the slots.

#include "app/robot_slots.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace brakmor::app {

namespace fs = std::filesystem;

TeamLabel teamLabel(int team) {
  switch (team) {
    case 1: return {"Team 1", {128, 128, 255}};
    case 2: return {"Team 2", {0, 255, 0}};
    case 3: return {"Team 3", {255, 0, 0}};
    default: return {"", {0, 0, 0}};
  }
}

namespace {

// WCAG relative luminance: each channel is scaled to 0..1, its sRGB gamma is undone, and the three
// are weighted by how bright they look. Black gives 0 and white 1.
double relativeLuminance(Rgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// Linear blend per channel, rounded to the nearest integer: t = 0 gives `from`, t = 1 gives `to`.
Rgb mix(Rgb from, Rgb to, double t) {
  const auto m = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return {m(from.r, to.r), m(from.g, to.g), m(from.b, to.b)};
}

}  // namespace

// Taking the lighter colour as numerator makes the argument order irrelevant. Equal colours give
// 1; black against white gives 1.05 / 0.05 = 21.
double contrastRatio(Rgb a, Rgb b) {
  const double x = relativeLuminance(a), y = relativeLuminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

Rgb textColourOn(Rgb background) {
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  // A tie goes to black.
  return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

Rgb readableOn(Rgb wanted, Rgb background) {
  if (contrastRatio(wanted, background) >= kReadableContrast) return wanted;
  // Black or white itself always reaches the ratio on one side: go that way in small steps.
  const Rgb end = textColourOn(background);
  // The first step that reaches the ratio wins, which keeps the result as close to `wanted` as
  // steps of 1/64 allow. Step 64 is `end` itself.
  for (int step = 1; step <= 64; ++step) {
    const Rgb c = mix(wanted, end, step / 64.0);
    if (contrastRatio(c, background) >= kReadableContrast) return c;
  }
  return end;
}

TeamLabel teamLabel(int team, Rgb background) {
  TeamLabel label = teamLabel(team);
  label.colour = readableOn(label.colour, background);
  return label;
}

RobotSlots::RobotSlots(host::Prompter& prompter, host::ProgramFolder folder, std::function<void()> resetHistory)
    : prompter_(prompter), folder_(std::move(folder)), resetHistory_(std::move(resetHistory)) {}

const RobotSlot& RobotSlots::slot(int k) const {
  // Index 0 exists in the array but is refused like any other number outside 1..6, so callers must
  // check a selection before passing it here.
  if (k < 1 || k > kSlotCount) throw std::out_of_range(std::string("robot slot ") + std::to_string(k));
  return slots_[static_cast<std::size_t>(k)];
}

RobotSlot& RobotSlots::slot(int k) {
  // Shares the range check of the const overload. Casting const away is legal because this
  // overload only runs on a non-const object.
  return const_cast<RobotSlot&>(static_cast<const RobotSlots&>(*this).slot(k));
}

// Counts up to the first empty slot, so the result is also the last occupied slot's number. That
// holds only while the occupied slots have no gap between them.
int RobotSlots::occupiedCount() const {
  int n = 0;
  while (n < kSlotCount && slot(n + 1).occupied) ++n;
  return n;
}

bool RobotSlots::hasSelectedRobot() const {
  // The range test must come first: selected_ may be kNoSelection, for which slot() throws. The
  // occupied test matters too, since step() can select slot 1 while it is empty.
  return selected_ >= 1 && selected_ <= kSlotCount && slot(selected_).occupied;
}

std::string RobotSlots::nameLabel(int k) const {
  return slot(k).occupied ? slot(k).name : std::string("No Robot Selected");
}

SlotDisplays RobotSlots::displays(int k) const {
  const bool shown = slot(k).displaysShown;
  // In field order: energy, damage, points, captions. A team run hides the last two only.
  return {shown, shown, shown && !teamRun_, shown && !teamRun_};
}

// Testing k == 1 first keeps slot(0), which would throw, from being asked.
bool RobotSlots::loadLabelVisible(int k) const { return k == 1 || slot(k - 1).occupied; }

// --- Loader ---------------------------------------------------------------------------

robotfile::Bytes RobotSlots::miscdataFile(const std::string& name) const {
  // A missing default picture leaves the place blank rather than stopping a battle.
  std::ifstream in(folder_.miscdata(name), std::ios::binary);
  if (!in) return {};
  return robotfile::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

host::MessageBox robotFileProblem(const std::string& title, const fs::path& file, const std::string& problem) {
  std::string text = "The robot file ";
  text += file.string();
  text += "\r";
  text += problem;
  text += ".";
  return {text, title, host::Buttons::Ok, host::Answer::Ok, host::Icon::Error};
}

// Returns false so that a caller can report and fail in a single return statement.
bool RobotSlots::fileError(const std::string& title, const fs::path& file, const std::string& problem) {
  prompter_.message(robotFileProblem(title, file, problem));
  return false;
}

bool RobotSlots::putRobot(int k, const fs::path& file) {
  // With two robots loaded, k may be 1, 2 or 3; 4 would leave slot 3 empty and break the count in
  // occupiedCount().
  if (k < 1 || k > std::min(kSlotCount, occupiedCount() + 1))
    throw std::out_of_range(std::string("robot slot ") + std::to_string(k) + " would leave a gap");
  RobotSlot& s = slot(k);
  // Copied before path and name change, because load() reads the path from the slot itself and a
  // failure has to undo both.
  RobotSlot before = s;
  s.path = file;
  s.name = robotNameOf(file);
  s.occupied = true;
  switch (load(k)) {
    case LoadOutcome::Loaded: return true;
    case LoadOutcome::Unreadable:
      // A battle never runs a robot that was only half loaded: the slot gets back what it
      // held, or is emptied again.
      if (before.occupied)
        s = std::move(before);
      else
        closeSlot(k);
      return false;
    // The slot has already been closed and the later ones moved up, so `s` may now be another
    // robot's place; putting `before` back would overwrite that robot.
    case LoadOutcome::Closed: return false;
  }
  return false;
}

// Everything that can fail comes before the first write to the slot's contents, so an Unreadable
// result leaves the old picture, code and hardware in place. `mayConvert` is false where a second
// conversion question must not follow.
RobotSlots::LoadOutcome RobotSlots::load(int k, bool mayConvert) {
  RobotSlot& s = slot(k);
  std::error_code ec;
  if (!fs::is_regular_file(s.path, ec)) {
    fileError("Loading Robot", s.path, "can't be found");
    return LoadOutcome::Unreadable;
  }
  if (!robotfile::isRobotFile(s.path)) {
    if (mayConvert) return askToConvert(k);
    fileError("Loading Robot", s.path, "is still not a robot file after its conversion");
    closeSlot(k);
    return LoadOutcome::Closed;
  }
  robotfile::RobotFile file;
  try {
    file = robotfile::readRobotFile(s.path);
  } catch (const robotfile::RobotFileError& e) {
    fileError("Loading Robot", s.path, e.problem());
    return LoadOutcome::Unreadable;
  }
  s.picture = file.icons[0] ? *file.icons[0] : defaultPicture(k);
  // The shorter of both lengths is copied, so a longer program can't run past the slot's array.
  std::copy_n(file.machineCode.begin(), std::min<std::size_t>(file.machineCode.size(), lang::kCodeSize),
              s.machineCode.begin());
  s.hardware = file.header.hardware;
  s.iconChoices = file.header.autoIcons;
  s.displaysShown = true;
  s.energyShown = s.hardware.energy;
  s.damageShown = s.hardware.damage;
  return LoadOutcome::Loaded;
}

RobotSlots::LoadOutcome RobotSlots::askToConvert(int k) {
  std::string text =
      "This is not a New BKR Windows Robot. This robot might be using the old multifile robot format.\r"
      "Would you like it to have it converted to the new file format?\r\r"
      "A backup copy of the old robot will be saved in\r";
  text += (folder_.backups() / "").string();
  text += "\rbefore converting.";
  if (prompter_.message({text, "Loading Robot", host::Buttons::OkCancel, host::Answer::Ok, host::Icon::Question}) != host::Answer::Ok) {
    // Selected first so that closeSlot() treats it as the selected robot: declining for slot 3 of
    // 3 leaves slot 2 selected.
    selected_ = k;
    closeSlot(k);
    return LoadOutcome::Closed;
  }
  try {
    // The conversion works on the slot's own path, which is why load() can read the same path
    // again afterwards.
    robotfile::convertOldRobot(slot(k).path, robotfile::backupFolderFor(folder_.root()));
  } catch (const robotfile::ConversionError& e) {
    // The specified lament is for a conversion that stopped after it began rewriting the
    // robot; one that stopped before says so, and why.
    const std::string text = e.robotUnchanged()
                                 ? std::string(e.what()) + ".\rThe robot was not converted; nothing was changed."
                                 : "Totally =(. The bot might be destroyed.";
    prompter_.message({text, "Robot failed conversion", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    closeSlot(k);
    return LoadOutcome::Closed;
  }
  // Passing false ends the matter after one conversion: a file that still isn't a robot file
  // closes the slot instead of asking again.
  const LoadOutcome converted = load(k, false);
  if (converted != LoadOutcome::Unreadable) return converted;
  // Unreadable becomes Closed here, so putRobot() does not try to restore a slot that has been
  // emptied.
  closeSlot(k);
  return LoadOutcome::Closed;
}

bool RobotSlots::reloadMachineCode(int k) {
  RobotSlot& s = slot(k);
  if (!s.occupied) return false;
  try {
    // The read finishes or throws before any word of the slot's program is overwritten.
    const auto code = robotfile::readMachineCode(s.path);
    std::copy_n(code.begin(), std::min<std::size_t>(code.size(), lang::kCodeSize), s.machineCode.begin());
    return true;
  } catch (const robotfile::RobotFileError& e) {
    // The slot keeps the program it had; the player learns why the new one is missing.
    return fileError("Reloading Robot", s.path, e.problem());
  }
}

// --- Close ------------------------------------------------------------------------------

void RobotSlots::closeSlot(int k) {
  // A default FileMenuState turns all four items on again. This happens even when k names no
  // occupied slot.
  menu_ = {};
  const int last = occupiedCount();
  if (k < 1 || k > last) return;
  // Ascending order matters, as each slot is emptied into the one before it. Closing 2 of 4 moves
  // 3 to 2, then 4 to 3, and resets 4.
  for (int i = k; i < last; ++i) slot(i) = std::move(slot(i + 1));
  // Needed because moving a slot leaves its plain fields as they were: `occupied` would stay true
  // and the last robot would be counted twice.
  slot(last) = RobotSlot{};
  if (selected_ == k) {
    // Closing 2 of 4 keeps 2 selected, now the robot that moved up. Closing the last selects the
    // one before it, and closing the only one leaves no selection.
    if (k >= last) selected_ = k > 1 ? k - 1 : kNoSelection;
  } else if (selected_ > k && selected_ <= last) {
    --selected_;  // the selected robot moved up with the others
  }
}

void RobotSlots::close() {
  if (locked_) return;
  menu_ = {};
  // Nothing to close without a selected robot.
  if (hasSelectedRobot()) closeSlot(selected_);
}

// --- Selection ----------------------------------------------------------------------------

void RobotSlots::nameLabelClicked(int k) {
  if (k >= 1 && k <= kSlotCount && slot(k).occupied) selected_ = k;
}

// Focus arriving on either picture acts as a page key, so Tab moves the selection rather than
// picking that slot.
void RobotSlots::pictureFocused(int k) {
  if (k == 1) pageUp();
  if (k == 2) pageDown();
}

void RobotSlots::step(int delta) {
  // With three robots, +1 from 3 finds slot 4 empty and wraps to 1, while -1 from 1 gives 0 and
  // wraps to 3. From kNoSelection both directions land in the first branch and pick the last
  // robot.
  const int v = selected_ + delta;
  if (v <= 0) {
    const int n = occupiedCount();
    selected_ = n > 0 ? n : kNoSelection;
  } else if (v <= kSlotCount && slot(v).occupied) {
    selected_ = v;
  } else {
    selected_ = 1;  // past the last robot, or slot 1 itself while empty
  }
}

// --- Teams --------------------------------------------------------------------------------

void RobotSlots::setTeam(int team) {
  if (locked_) return;
  // Without a selected robot there is no slot to give the team to.
  if (team < 0 || team > 3 || !hasSelectedRobot()) return;
  slot(selected_).team = team;
}

void RobotSlots::assignTeams() {
  if (locked_) return;
  // Six robots split 1-3 against 4-6; four or five split 1-2 against 3-4, and a fifth keeps the
  // team it had. With fewer than four nothing changes.
  const int n = occupiedCount();
  if (n == kSlotCount) {
    for (int k = 1; k <= 6; ++k) slot(k).team = k <= 3 ? 1 : 2;
  } else if (n >= 4) {
    for (int k = 1; k <= 4; ++k) slot(k).team = k <= 2 ? 1 : 2;
  }
}

void RobotSlots::clearTeams() {
  if (locked_) return;
  for (int k = 1; k <= kSlotCount; ++k) slot(k).team = 0;
}

// --- Editing windows ----------------------------------------------------------------------

bool RobotSlots::mayOpen(EditingWindow window) {
  // Refused without a message, unlike the case of no selected robot below.
  if (locked_) return false;
  if (hasSelectedRobot()) return true;
  const char* name = "";
  switch (window) {
    case EditingWindow::DraftingBoard: name = "Drafting Board"; break;
    case EditingWindow::HardwareStore: name = "Hardware Store"; break;
    case EditingWindow::IconFactory: name = "Icon Factory"; break;
    case EditingWindow::RecordingStudio: name = "Recording Studio"; break;
  }
  std::string text = "Can't show ";
  text += name;
  text += " because no robot is selected. To select a robot, use the PageUp and PageDown keys.";
  prompter_.message({text, "No Robot Selected", host::Buttons::Ok, host::Answer::Ok, host::Icon::Information});
  return false;
}

void RobotSlots::codeEditorClosed() {
  if (!hasSelectedRobot()) return;
  // Normalising compares the paths as text without touching the disk: "a/./b" matches "a/b", but
  // two links to one file do not match.
  const fs::path edited = slot(selected_).path.lexically_normal();
  const int n = occupiedCount();
  for (int k = 1; k <= n; ++k)
    if (slot(k).path.lexically_normal() == edited) reloadMachineCode(k);
}

void RobotSlots::robotFileSaved(const fs::path& file) {
  const fs::path saved = file.lexically_normal();
  for (int k = 1; k <= occupiedCount(); ++k) {
    RobotSlot& s = slot(k);
    if (s.path.lexically_normal() != saved) continue;
    RobotSlot before = s;
    // Passing false means a save never leads to the conversion question.
    if (load(k, false) == LoadOutcome::Unreadable) s = std::move(before);  // the player was told why
  }
}

void RobotSlots::setPassword() {
  if (locked_) return;
  prompter_.message({"Robots can't be protected by a password.", "Sorry", host::Buttons::Ok, host::Answer::Ok, host::Icon::Information});
}

// --- Battle -------------------------------------------------------------------------------

std::optional<BattleRoster> RobotSlots::battleRoster() {
  BattleRoster roster;
  const int n = occupiedCount();
  for (int k = 1; k <= n; ++k) {
    const RobotSlot& s = slot(k);
    robotfile::RobotFile file;
    try {
      file = robotfile::readRobotFile(s.path);
    } catch (const robotfile::RobotFileError& e) {
      fileError("Battle", s.path, e.problem());
      // One unreadable file cancels the whole roster, including the entries already built for
      // earlier slots.
      return std::nullopt;
    }
    // The slot's working copy is what fights: its code, hardware and icon choices may be
    // newer or older than the file's, as the editing windows left them.
    vm::RobotEntry entry = host::robotEntry(file, s.name);
    // The code is cut just after its first End: an End at index 4 gives five words. Without one
    // the whole array is taken, and end + 1 is not formed, as it would lie beyond the array.
    const auto end = std::find(s.machineCode.begin(), s.machineCode.end(), lang::op::End);
    entry.code.assign(s.machineCode.begin(), end == s.machineCode.end() ? end : end + 1);
    entry.hardware = s.hardware;
    entry.autoIcons = s.iconChoices;
    entry.team = s.team;
    roster.entries.push_back(std::move(entry));

    record::BattleResources r;
    // Taken from the slot, where load() has already put the default picture if the file has no
    // icon 0.
    r.icons[0] = s.picture;
    for (std::size_t i = 1; i < r.icons.size(); ++i) {
      const auto& own = file.icons[i];
      if (own) {
        r.icons[i] = *own;
      } else {
        // Icon 1 has a default per slot, the others one shared by all slots: slot 2 without icons
        // 1 and 3 gets "2#1.ico" and "NoIcon#3.ico".
        const std::string picture =
            i == 1 ? std::to_string(k) + "#1.ico" : "NoIcon#" + std::to_string(i) + ".ico";
        r.icons[i] = miscdataFile(picture);
      }
    }
    for (std::size_t i = 0; i < r.sounds.size(); ++i)
      if (file.sounds[i]) r.sounds[i] = *file.sounds[i];
    // Pushed once per slot like the entry above, so both vectors keep the same length and index k
    // - 1 means slot k in each.
    roster.resources.push_back(std::move(r));
  }
  return roster;
}

}  // namespace brakmor::app
