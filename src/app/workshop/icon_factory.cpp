/*
 * Edits a robot's icons, its automatic icon choices and its turret in copies read from the file,
 * and writes them back together on closing. An icon click pastes, clears or just selects,
 * depending on two modes that the key handlers never leave on together. Pasted and dropped
 * pictures both go through put, which also updates the arena's picture when the standard icon
 * changes.
 */
#include "app/workshop/icon_factory.h"

namespace brakmor::app {

namespace {

using robotfile::AutoIcons;

struct IconRole {
  const char* caption;
  bool AutoIcons::*automatic;  // the header's choice this icon is shown for, if any
};
// The position in this table is the icon number. A null member marks an icon without an automatic
// choice, whose caption stays fixed.
constexpr std::array<IconRole, robotfile::kSlotCount> kIconRoles = {{{"Standard", nullptr},
                                                                    {"Shield", &AutoIcons::shield},
                                                                    {"Death", &AutoIcons::death},
                                                                    {"Collision", &AutoIcons::collision},
                                                                    {"Block", &AutoIcons::block},
                                                                    {"Hit", &AutoIcons::hit},
                                                                    {"Icon 6", nullptr},
                                                                    {"Icon 7", nullptr},
                                                                    {"Icon 8", nullptr},
                                                                    {"Icon 9", nullptr}}};

}  // namespace

// The selection is read once, so selecting another slot later doesn't move this window to another
// robot. file_ is looked up through slot_, so slot_ has to be declared before it in the class.
IconFactory::IconFactory(host::Prompter& prompter, RobotSlots& slots, PicturePort& pictures)
    : prompter_(prompter),
      slots_(slots),
      pictures_(pictures),
      slot_(slots.selectedRobot()),
      file_(slots.slot(slot_).path) {
  const auto robot = readForWorkshop(prompter_, file_, "Icon Factory");
  if (!robot) return;
  header_ = robot->header;
  icons_ = robot->icons;
  opened_ = true;
}

// Icon 1 reads "Shield" while its automatic choice is on and "Icon 1" while it is off.
std::string IconFactory::caption(int i) const {
  const IconRole& role = kIconRoles.at(static_cast<std::size_t>(i));
  if (role.automatic && !(header_.autoIcons.*role.automatic)) return "Icon " + std::to_string(i);
  return role.caption;
}

// The check has to come first: the table holds null member pointers, and applying one to the
// header is undefined.
void IconFactory::captionClicked(int i) {
  if (!captionSwitches(i)) return;
  bool& on = header_.autoIcons.*kIconRoles[static_cast<std::size_t>(i)].automatic;
  on = !on;
}

// Values other than 0 and 1 show as Dot, so a stored 5 does too; the header keeps the 5 until
// chooseTurret replaces it.
TurretOption IconFactory::turret() const {
  switch (header_.hardware.turret) {
    case 0: return TurretOption::None;
    case 1: return TurretOption::Line;
    default: return TurretOption::Dot;
  }
}

void IconFactory::chooseTurret(TurretOption option) {
  header_.hardware.turret = option == TurretOption::Line ? 1 : option == TurretOption::Dot ? 2 : 0;
}

// Delete mode lasts while the key is down. Pressing it ends paste mode, and releasing it doesn't
// bring paste mode back.
void IconFactory::deleteKey(bool down) {
  deleteMode_ = down;
  if (down) pasteMode_ = false;
}

// With nothing on the clipboard both modes stay as they were.
void IconFactory::pasteKey() {
  if (!pictures_.clipboardHoldsData()) return;
  pasteMode_ = true;
  deleteMode_ = false;
}

void IconFactory::escape() { pasteMode_ = deleteMode_ = false; }

void IconFactory::backgroundClicked() { pasteMode_ = false; }

// The icon kept, and shown in the arena, is the result of writtenIcon rather than the picture
// handed in.
void IconFactory::put(int i, const record::IconPixels& picture) {
  auto& icon = icons_.at(static_cast<std::size_t>(i));
  icon = record::writtenIcon(picture);
  // The arena shows a new standard icon at once, before anything is saved.
  if (i == 0) slots_.slot(slot_).picture = *icon;
}

// Without its own standard icon the robot falls back to its slot's default picture.
void IconFactory::clear(int i) {
  icons_.at(static_cast<std::size_t>(i)).reset();
  if (i == 0) slots_.slot(slot_).picture = slots_.defaultPicture(slot_);
}

// Deleting leaves its mode on and the selection alone, so several icons can be cleared during one
// key press. Pasting works once and then selects the icon; if the clipboard picture can't be had,
// paste mode stays on for another try.
void IconFactory::iconClicked(int i) {
  if (deleteMode_) {
    clear(i);
    return;
  }
  if (pasteMode_) {
    const std::optional<record::IconPixels> picture = pictures_.clipboardPicture();
    if (!picture) {
      prompter_.message({"Unable to BitBlt Picture.", "Icon Factory", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
      return;
    }
    put(i, *picture);
    pasteMode_ = false;
  }
  selected_ = i;
}

void IconFactory::copy() {
  if (pasteMode_) return;
  if (const auto& selected = icon(selected_)) pictures_.copyToClipboard(*selected);
}

// Copying must precede clearing, which empties the very icon that copy reads.
void IconFactory::cut() {
  if (pasteMode_ || !icon(selected_)) return;
  copy();
  clear(selected_);
}

void IconFactory::dropFile(int i, const std::filesystem::path& file) {
  std::string problem;
  std::optional<record::IconPixels> picture;
  // An unreadable or oversized file and an undecodable picture both leave `picture` empty, so one
  // message below serves both, with `problem` holding the reason. Modes and selection change only
  // on success.
  if (const auto bytes = readChosenFile(file, kMaxPictureFileSize, problem)) {
    picture = pictures_.decodePicture(*bytes, file.extension().string());
    if (!picture) problem = "is not a picture, or not the kind of picture its name says";
  }
  if (!picture) {
    prompter_.message({"The picture file " + file.string() + "\r" + problem + ".", "Icon Factory", host::Buttons::Ok,
                       host::Answer::Ok, host::Icon::Warning});
    return;
  }
  put(i, *picture);
  pasteMode_ = deleteMode_ = false;
  selected_ = i;
}

bool IconFactory::close() {
  if (!opened_ || !closing_.saves()) return true;
  // The header goes along with the icons because the caption switches and the turret choice are
  // kept there.
  return saveFromWorkshop(prompter_, slots_, file_, "Icon Factory", [&] { robotfile::writeIcons(file_, icons_, header_); });
}

}  // namespace brakmor::app
