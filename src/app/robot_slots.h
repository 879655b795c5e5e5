#pragma once
// The six robot slots of the arena window and the commands that fill, empty, copy, rename
// and delete robot files. No widgets: the window draws what these queries return and
// forwards clicks, keys and menu commands here; every question goes through the Prompter.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hardware/hardware_spec.h"
#include "host/program_folder.h"
#include "host/prompter.h"
#include "host/robot_entry.h"
#include "lang/instruction_set.h"
#include "record/battle_resources.h"
#include "robotfile/robot_file.h"
#include "vm/battle_setup.h"

namespace brakmor::app {

inline constexpr int kSlotCount = 6;
inline constexpr int kNoSelection = -1;

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One place of the arena window. Fields move together when a slot above is closed.
struct RobotSlot {
  bool occupied = false;
  std::filesystem::path path;
  std::string name;  // file name without folder and without its last four characters
  hardware::HardwareSpec hardware;
  robotfile::AutoIcons iconChoices;
  // Filled from the file up to and including the first END; later words keep what they held.
  std::array<lang::InstructionWord, lang::kCodeSize> machineCode{};
  robotfile::Bytes picture;  // icon 0 of the file, or the slot's default picture
  int team = 0;              // 0 none, 1..3
  // The "Energy:", "Damage:" and "Points:" displays: hidden while the slot is empty.
  bool displaysShown = false;
  std::int32_t energyShown = 0;
  std::int32_t damageShown = 0;
  std::int32_t pointsShown = 0;  // written by whoever keeps the points totals
};

// Text and colour of a slot's team label.
struct TeamLabel {
  std::string text;
  Rgb colour;
};
TeamLabel teamLabel(int team);

// Readable colours (WCAG 2 contrast): labels beside the arena are drawn on the background
// colour the player chose, so each colour is checked against it.
inline constexpr double kReadableContrast = 4.5;  // level AA for text of normal size
double contrastRatio(Rgb a, Rgb b);
// `wanted` where it is readable on `background`; otherwise the same hue darkened (on a light
// background) or lightened (on a dark one) just enough.
Rgb readableOn(Rgb wanted, Rgb background);
// Black or white, whichever reads better on `background`: the captions' colour.
Rgb textColourOn(Rgb background);
// The team label as it shows on `background`: the team's colour made readable there.
TeamLabel teamLabel(int team, Rgb background);
// The arena window's stored background (0x00BBGGRR) as a colour.
inline Rgb rgbOfStoredColour(std::int32_t bgr) { return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF}; }

// Which of a slot's figures and captions show.
struct SlotDisplays {
  bool energy = false, damage = false, points = false;
  bool captions = false;  // "Energy:", "Damage:", "Points:"
  friend bool operator==(const SlotDisplays&, const SlotDisplays&) = default;
};

// The File menu items that filling slot 6 disables.
struct FileMenuState {
  bool newRobot = true;
  bool loadRobot = true;
  bool duplicate = true;
  bool saveRobotAs = true;
  friend bool operator==(const FileMenuState&, const FileMenuState&) = default;
};

enum class EditingWindow { DraftingBoard, HardwareStore, IconFactory, RecordingStudio };

// Everything a battle of the occupied slots needs, in slot order.
struct BattleRoster {
  std::vector<vm::RobotEntry> entries;
  std::vector<record::BattleResources> resources;
};

// The message naming a robot file and what is wrong with it.
host::MessageBox robotFileProblem(const std::string& title, const std::filesystem::path& file, const std::string& problem);

using robotfile::robotNameOf;

class RobotSlots {
 public:
  // `resetHistory` is the Reset History command of whoever keeps the histories; loading a
  // robot calls it unless Repeat Battle is on.
  RobotSlots(host::Prompter& prompter, host::ProgramFolder folder, std::function<void()> resetHistory);

  // --- State -------------------------------------------------------------------------
  const RobotSlot& slot(int k) const;  // k = 1..6
  RobotSlot& slot(int k);
  int occupiedCount() const;
  int selectedRobot() const { return selected_; }
  // A slot is selected and holds a robot.
  bool hasSelectedRobot() const;
  std::string nameLabel(int k) const;  // "No Robot Selected" while empty
  bool nameLabelHighlighted(int k) const { return k == selected_; }
  bool loadLabelVisible(int k) const;  // Load1 always; Load k+1 while slot k is occupied
  const FileMenuState& fileMenu() const { return menu_; }

  void setRepeatBattle(bool on) { repeatBattle_ = on; }
  // While a battle runs the File, Arena and View menus, the Load labels and the team keys
  // are off; the commands refuse here too, so no caller can change a slot under a battle.
  void setLocked(bool locked) { locked_ = locked; }
  bool locked() const { return locked_; }
  void setWindowHidden(bool hidden) { windowHidden_ = hidden; }
  // A team tournament or team test run: the points displays and the three captions of all
  // six slots stay hidden until it ends; the energy and damage figures still show.
  void setTeamRun(bool on) { teamRun_ = on; }
  SlotDisplays displays(int k) const;

  // --- The slot loader (also used by start-up, tournaments and test runs) --------------
  // Sets slot k's path and name, marks it occupied and loads it. k may be at most one past
  // the last occupied slot. False when the robot could not be loaded: the player was told
  // why, and a file that cannot be read leaves the slot as it was (an old-format file the
  // player would not or could not convert closes it).
  bool putRobot(int k, const std::filesystem::path& file);
  // Empties slots k..6 (a tournament's duels use slots 1 and 2 only).
  void emptySlotsFrom(int k) {
    while (occupiedCount() >= k) closeSlot(occupiedCount());
  }
  // Reads the machine code of slot k's file again; nothing else changes.
  bool reloadMachineCode(int k);

  // --- File menu (robot_slots_file_menu.cpp) ----------------------------------------------
  void newRobot();
  void loadRobot();
  void loadLabelClicked(int k);
  void duplicate();
  void saveRobotAs();
  void close();
  void renameRobot();
  void deleteRobot();

  // --- Selection ---------------------------------------------------------------------
  void nameLabelClicked(int k);
  void pictureClicked(int k) { nameLabelClicked(k); }
  // The Tab key reached slot 1's or slot 2's picture.
  void pictureFocused(int k);
  void pageUp() { step(-1); }
  void pageDown() { step(+1); }

  // --- Teams -------------------------------------------------------------------------
  void setTeam(int team);  // the selected slot; Arena menu and keypad 0..3
  void assignTeams();      // keypad +
  void clearTeams();       // keypad -

  // --- Editing windows ---------------------------------------------------------------
  // True when the window may open for the selected robot; otherwise says why.
  bool mayOpen(EditingWindow window);
  // After the code editor: every slot showing the selected robot's file runs its new code.
  void codeEditorClosed();
  // After a workshop window saved a robot file: every slot showing it loads it again (its
  // hardware, icon 0 and automatic icons), with the energy and damage labels.
  void robotFileSaved(const std::filesystem::path& file);
  // The picture slot k shows while its robot has no icon 0.
  robotfile::Bytes defaultPicture(int k) const { return miscdataFile(std::to_string(k) + "#0.ico"); }
  void setPassword();

  // --- Battle ------------------------------------------------------------------------
  // What a battle of slots 1..occupiedCount() takes from the slots and their files: the
  // entries for set-up, and the icons and sounds a window shows and plays. Nothing when a
  // file cannot be read (the player is told which).
  std::optional<BattleRoster> battleRoster();

 private:
  enum class LoadOutcome { Loaded, Unreadable, Closed };
  LoadOutcome load(int k, bool mayConvert = true);
  LoadOutcome askToConvert(int k);
  void closeSlot(int k);
  int duplicateSelected();  // the slot it filled, or 0
  void loadFinished();
  std::optional<std::filesystem::path> askOpenPath();
  void step(int delta);
  bool fileError(const std::string& title, const std::filesystem::path& file, const std::string& problem);
  std::optional<std::filesystem::path> askSavePath(const std::string& title);
  bool confirmReplace(const std::string& what);
  robotfile::Bytes miscdataFile(const std::string& name) const;

  host::Prompter& prompter_;
  host::ProgramFolder folder_;
  std::function<void()> resetHistory_;
  std::array<RobotSlot, kSlotCount + 1> slots_{};  // index 0 unused
  int selected_ = kNoSelection;
  FileMenuState menu_;
  bool repeatBattle_ = false;
  bool locked_ = false;
  bool windowHidden_ = false;
  bool teamRun_ = false;
};

}  // namespace brakmor::app
