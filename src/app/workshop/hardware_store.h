#pragma once
// The Hardware Store without widgets: the rows and boxes with their captions, a private copy
// of the robot's header, points and class as they change, the row pictures, and closing with
// or without saving. The window draws the rows and forwards clicks and keys here.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/robot_slots.h"
#include "app/workshop/workshop.h"
#include "host/prompter.h"
#include "robotfile/robot_file.h"

namespace brakmor::app {

using HardwareField = std::int32_t hardware::HardwareSpec::*;

// One row of value captions, top row first, and the picture family that marks the chosen row.
struct StoreRow {
  const char* caption;
  HardwareField field;
  std::vector<std::pair<std::int32_t, const char*>> values;  // value, caption
  const char* pictureFamily;                                 // "Control4", "Control5", "Control3"
};
struct StoreBox {
  const char* caption;
  HardwareField field;
};

const std::vector<StoreRow>& storeRows();
const std::array<StoreBox, 8>& storeBoxes();

class HardwareStore {
 public:
  // Reads the header and machine code of the selected slot's file; on failure the player is
  // told and opened() is false.
  HardwareStore(host::Prompter& prompter, RobotSlots& slots, std::filesystem::path file);

  bool opened() const { return opened_; }
  const hardware::HardwareSpec& hardware() const { return header_.hardware; }

  // Each time the window becomes active: bullets and turret outside their rows are replaced.
  void activated();
  // A value caption of a row, or a weapon box.
  void choose(HardwareField field, std::int32_t value);
  void tick(HardwareField field, bool ticked);
  bool ticked(HardwareField field) const { return header_.hardware.*field != 0; }

  // The point display and the class display ("?" keeps the class shown before).
  std::string pointsText() const { return pointsText_; }
  std::string classText() const { return classText_; }
  // The picture file (in miscdata/) marking the chosen row, or nothing when the value has no
  // row (the picture stays as it was).
  std::optional<std::string> rowPicture(const StoreRow& row) const;

  // "Cancel": Yes closes without saving, No closes with saving; false keeps the window open.
  bool cancel() { return closing_.cancel(prompter_); }
  // Every way of closing: saves unless Cancel said not to. False when the file could not be
  // written (the player was told; the file is as it was).
  bool close();

 private:
  void rate();

  host::Prompter& prompter_;
  RobotSlots& slots_;
  std::filesystem::path file_;
  robotfile::RobotFileHeader header_;
  std::int32_t dronesWhenTicked_ = 2;
  std::string pointsText_;
  std::string classText_;
  bool opened_ = false;
  SaveOnClose closing_;
};

}  // namespace brakmor::app
