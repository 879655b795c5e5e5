#pragma once
// The Recording Studio without widgets: the robot's ten sound slots, choosing a WAV file
// for one, playing and deleting it, and closing with or without saving. The window draws
// the rows and forwards its buttons here.

#include <filesystem>
#include <string>

#include "app/battle_sounds.h"
#include "app/robot_slots.h"
#include "app/workshop/workshop.h"
#include "host/prompter.h"
#include "robotfile/robot_file.h"

namespace brakmor::app {

class RecordingStudio {
 public:
  // Reads the sounds of the selected slot's file; on failure the player is told and
  // opened() is false.
  RecordingStudio(host::Prompter& prompter, RobotSlots& slots, SoundPort& sound);

  bool opened() const { return opened_; }
  bool present(int i) const { return sounds_.at(static_cast<std::size_t>(i)).has_value(); }
  // The row's label: the slot's name while it holds a sound, else "No Sound".
  std::string rowText(int i) const;

  // "Choose": the open dialog, then the file's bytes become sound i. True when they did;
  // a cancelled dialog says nothing, a file that is not a playable WAV is refused with
  // the reason.
  bool choose(int i);
  void play(int i);
  void remove(int i);  // "Delete"

  // "Cancel": false keeps the window open.
  bool cancel() { return closing_.cancel(prompter_); }
  // Every way of closing: saves unless Cancel said not to. False when the file could not
  // be written (the player was told; the file is as it was).
  bool close();

 private:
  host::Prompter& prompter_;
  RobotSlots& slots_;
  SoundPort& sound_;
  std::filesystem::path file_;
  robotfile::SlotData sounds_;
  bool opened_ = false;
  SaveOnClose closing_;
};

}  // namespace brakmor::app
