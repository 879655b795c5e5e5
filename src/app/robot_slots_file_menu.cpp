// RobotSlots, second half: the File menu and the Load labels, the commands that create,
// load, copy, rename and delete robot files and put them into slots (declared in
// robot_slots.h under "File menu"; the slots themselves are in robot_slots.cpp).

#include "app/robot_slots.h"

namespace brakmor::app {

namespace fs = std::filesystem;

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

std::optional<fs::path> RobotSlots::askOpenPath() {
  host::FileDialog d;
  d.kind = host::FileDialog::Kind::Open;
  d.title = "Please choose a Robot";
  d.filter = "Robots|*.BKR|All Files|*.*|";
  auto chosen = prompter_.chooseFile(d);
  if (chosen && chosen->empty()) return std::nullopt;
  return chosen;
}

std::optional<fs::path> RobotSlots::askSavePath(const std::string& title) {
  host::FileDialog d;
  d.kind = host::FileDialog::Kind::Save;
  d.title = title;
  d.filter = "Robot|*.BKR|";
  auto chosen = prompter_.chooseFile(d);
  if (!chosen || chosen->filename().empty()) return std::nullopt;
  // A name typed without extension still makes a robot file.
  if (!chosen->has_extension()) *chosen += ".BKR";
  return chosen;
}

bool RobotSlots::confirmReplace(const std::string& what) {
  std::string text = "Do you want to replace ";
  text += what;
  text += "?";
  return prompter_.message({text, "Robot already exists", host::Buttons::OkCancel, host::Answer::Cancel, host::Icon::Question}) ==
         host::Answer::Ok;
}

void RobotSlots::loadFinished() {
  if (!repeatBattle_ && resetHistory_) resetHistory_();
}

void RobotSlots::newRobot() {
  if (locked_) return;
  const auto file = askSavePath("New Robot");
  if (!file) return;
  std::error_code ec;
  if (fs::exists(*file, ec) && !confirmReplace(file->string())) return;
  const fs::path stencil = folder_.robotTemplate();
  try {
    robotfile::copyRobotFile(stencil, *file);
  } catch (const robotfile::RobotFileError& e) {
    fileError("New Robot", e.file(), e.problem());
    return;
  }
  const int k = occupiedCount() + 1;
  if (k > kSlotCount) return;  // the file is made, but there is no room for it
  if (k == kSlotCount) menu_ = {false, false, false, false};
  putRobot(k, *file);
}

void RobotSlots::loadRobot() {
  if (locked_) return;
  // With every slot taken there is nothing the dialog could lead to.
  if (occupiedCount() == kSlotCount) return;
  const auto file = askOpenPath();
  if (!file) return;
  const int k = occupiedCount() + 1;
  selected_ = k;
  if (k == kSlotCount) menu_ = {false, false, false, false};
  putRobot(k, *file);
  loadFinished();
}

void RobotSlots::loadLabelClicked(int k) {
  if (k < 1 || k > kSlotCount || locked_) return;
  if (k >= 2 && windowHidden_) return;
  if (!loadLabelVisible(k)) return;  // a hidden label cannot be clicked
  const auto file = askOpenPath();
  if (!file) return;
  if (k == 1 && (selected_ < 1 || selected_ > kSlotCount)) selected_ = 1;
  if (k == kSlotCount) menu_ = {false, false, false, false};
  putRobot(k, *file);
  loadFinished();
}

int RobotSlots::duplicateSelected() {
  const int k = occupiedCount() + 1;
  if (k > kSlotCount) return 0;
  const RobotSlot& source = slot(selected_);
  const fs::path path = source.path;
  slot(k).team = source.team;
  if (k == kSlotCount) {
    menu_.loadRobot = false;
    menu_.duplicate = false;
    menu_.saveRobotAs = false;
  }
  return putRobot(k, path) ? k : 0;
}

void RobotSlots::duplicate() {
  if (locked_) return;
  if (!slot(1).occupied) {
    prompter_.message({"No robot present to duplicate.", "No Robot Present", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return;
  }
  // Robots are present but none is selected (New Robot does not select): nothing to copy.
  if (!hasSelectedRobot()) return;
  duplicateSelected();
}

void RobotSlots::saveRobotAs() {
  if (locked_) return;
  if (!hasSelectedRobot()) {
    prompter_.message(
        {"There is no Robot present as source.", "No Robot Present", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return;
  }
  const auto file = askSavePath("Save Robot As");
  if (!file) return;
  std::error_code ec;
  if (fs::exists(*file, ec) && !confirmReplace(file->string())) return;
  const fs::path source = slot(selected_).path;
  if (!sameFile(source, *file)) {
    try {
      robotfile::copyRobotFile(source, *file);
    } catch (const robotfile::RobotFileError& e) {
      fileError("Save Robot As", e.file(), e.problem());
      return;
    }
  }
  // The copy is on disk either way; with every slot taken it is just not shown.
  const int k = duplicateSelected();
  if (k == 0) return;
  slot(k).path = *file;
  slot(k).name = robotNameOf(*file);
}

void RobotSlots::renameRobot() {
  if (locked_) return;
  if (!hasSelectedRobot()) {
    prompter_.message(
        {"There is no robot present to rename.", "Can't rename", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return;
  }
  RobotSlot& s = slot(selected_);
  std::string prompt = "Please enter the new name for '";
  prompt += s.name;
  prompt += "'.";
  std::string newName;
  for (;;) {
    const auto typed = prompter_.input({prompt, "Rename Robot", s.name});
    if (!typed || typed->empty()) return;
    if (typed->find_first_of("?/\\:*\"") == std::string::npos) {
      newName = *typed;
      break;
    }
    const std::string text =
        "The name you've specified contain a character that Windows doesn't allow to be used in filenames.\r\n"
        "The following characters can't be used: ? / \\ : * \"";
    if (prompter_.message({text, "Illegal character in the new file name", host::Buttons::RetryCancel, host::Answer::Retry,
                           host::Icon::Warning}) != host::Answer::Retry)
      return;
  }
  const fs::path target = s.path.parent_path() / (newName + ".BKR");
  std::error_code ec;
  // A name differing only in letter case needs no question when it names the robot's own
  // file; where letter case matters it can be another robot's file, and that one is asked about.
  if (fs::exists(target, ec) && !sameFile(target, s.path)) {
    if (!confirmReplace(newName)) return;
    fs::remove(target, ec);
    if (ec) {
      fileError("Rename Robot", target, std::string("can't be deleted: ") + ec.message());
      return;
    }
  }
  fs::rename(s.path, target, ec);
  if (ec) {
    fileError("Rename Robot", s.path, std::string("can't be renamed: ") + ec.message());
    return;
  }
  // Other slots holding the same file keep the old path; they report it when next read.
  s.path = target;
  s.name = newName;
}

void RobotSlots::deleteRobot() {
  if (locked_) return;
  if (!hasSelectedRobot()) {
    prompter_.message(
        {"There is no Robot present to delete.", "No Robot Present", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return;
  }
  const RobotSlot& s = slot(selected_);
  std::string text = "Are you sure you want to delete '";
  text += s.name;
  text += "'?";
  if (prompter_.message({text, "Delete", host::Buttons::YesNo, host::Answer::No, host::Icon::Question}) != host::Answer::Yes) return;
  std::error_code ec;
  fs::remove(s.path, ec);  // a file already gone is no reason to keep its slot
  if (ec) {
    fileError("Delete Robot", s.path, std::string("can't be deleted: ") + ec.message());
    return;
  }
  close();
}

}  // namespace brakmor::app
