/*
 * Edits a robot's hardware in a private copy of its file header and writes that copy back on
 * closing. The constructor fills the copy; choosing, ticking and activating the window change or
 * check it and then refresh the points and class texts. Rows and boxes name their field by member
 * pointer, so the same two functions serve all of them.
 */
#include "app/workshop/hardware_store.h"

#include "hardware/points.h"

namespace brakmor::app {

using hardware::HardwareSpec;

// Built on the first call and kept until the program ends, so references to rows stay valid. The
// order of a row's values matters: rowPicture derives the picture number from it.
const std::vector<StoreRow>& storeRows() {
  static const std::vector<StoreRow> rows = {
      {"Max Energy", &HardwareSpec::energy, {{150, "150"}, {100, "100"}, {60, "60"}, {40, "40"}}, "Control4"},
      {"Max Damage", &HardwareSpec::damage, {{150, "150"}, {100, "100"}, {60, "60"}, {30, "30"}}, "Control4"},
      {"Max Steady Shield", &HardwareSpec::shield, {{100, "100"}, {50, "50"}, {25, "25"}, {0, "Zilch"}}, "Control4"},
      {"Processor Speed",
       &HardwareSpec::proSpeed,
       {{50, "50"}, {30, "30"}, {15, "15"}, {10, "10"}, {5, "5"}},
       "Control5"},
      {"Bullets", &HardwareSpec::bullets, {{2, "Explosive"}, {1, "Normal"}, {0, "Rubber"}}, "Control3"},
      {"Turret Shape", &HardwareSpec::turret, {{1, "Line"}, {2, "Dot"}, {0, "None"}}, "Control3"},
  };
  return rows;
}

const std::array<StoreBox, 8>& storeBoxes() {
  static const std::array<StoreBox, 8> boxes = {{{"Missiles", &HardwareSpec::missiles},
                                                 {"TacNukes", &HardwareSpec::tacNukes},
                                                 {"Hellbores", &HardwareSpec::hellbores},
                                                 {"Mines", &HardwareSpec::mines},
                                                 {"Stunners", &HardwareSpec::stunners},
                                                 {"Drones", &HardwareSpec::drones},
                                                 {"Lasers", &HardwareSpec::lasers},
                                                 {"Probes", &HardwareSpec::probes}}};
  return boxes;
}

// When reading fails, the header keeps its defaults and opened_ stays false, which stops close
// from writing those defaults over the file.
HardwareStore::HardwareStore(host::Prompter& prompter, RobotSlots& slots, std::filesystem::path file)
    : prompter_(prompter), slots_(slots), file_(std::move(file)) {
  const auto robot = readForWorkshop(prompter_, file_, "Hardware Store");
  if (!robot) return;
  header_ = robot->header;
  // Whether the program names DRONE' is looked up once, when the store opens.
  dronesWhenTicked_ = hardware::dronesValue(true, robot->machineCode);
  opened_ = true;
  rate();
}

// Must follow every change to the hardware, because the two text getters return only what was
// stored here.
void HardwareStore::rate() {
  const hardware::HardwareRating rating = hardware::rateHardware(header_.hardware);
  pointsText_ = hardware::pointsText(rating);
  if (const auto cls = hardware::hardwareClass(rating)) classText_ = *cls;
}

void HardwareStore::activated() {
  HardwareSpec& hw = header_.hardware;
  // The row knows 0 to 2. A value of 3 brings the message and then becomes 1, "Normal"; the file
  // keeps its 3 until close saves.
  if (hw.bullets > 2) {
    prompter_.message({"Please rechoose the type of bullets your robot should use.", "Invalid settings for Bullets",
                       host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    hw.bullets = 1;
  }
  if (hw.turret > 2) {
    prompter_.message({"Please rechoose the turret shape your robot should use.", "Invalid settings for Turret",
                       host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    hw.turret = 1;
  }
  rate();
}

void HardwareStore::choose(HardwareField field, std::int32_t value) {
  header_.hardware.*field = value;
  rate();
}

void HardwareStore::tick(HardwareField field, bool on) {
  // Drones take the value worked out from the machine code at opening, other boxes take 1. Since
  // ticked only tests for non-zero, code reading the field must not expect 1 for drones.
  header_.hardware.*field = !on ? 0 : field == &HardwareSpec::drones ? dronesWhenTicked_ : 1;
  rate();
}

// Pictures are numbered from 1, top row first: Max Damage 60 is the third value of its row and
// gives "Control4#3.gif".
std::optional<std::string> HardwareStore::rowPicture(const StoreRow& row) const {
  const std::int32_t value = header_.hardware.*row.field;
  for (std::size_t i = 0; i < row.values.size(); ++i)
    if (row.values[i].first == value) return std::string(row.pictureFamily) + "#" + std::to_string(i + 1) + ".gif";
  return std::nullopt;
}

// The test of opened_ comes first, so a store that never opened doesn't use up the Cancel answer.
// Asking saves() clears that answer, so it may be asked only once for each closing. After a failed
// save the edited copy is still here, and another close tries again.
bool HardwareStore::close() {
  if (!opened_ || !closing_.saves()) return true;
  return saveFromWorkshop(prompter_, slots_, file_, "Hardware Store", [&] { robotfile::writeHeader(file_, header_); });
}

}  // namespace brakmor::app
