/*
 * Edits a working copy of the ten sound slots of the selected robot's file. Construction fills the
 * copy, choose() and remove() change it in memory, and play() hands a present sound to the sound
 * port. The file is rewritten only in close(), with the whole set at once, so the changes are
 * dropped if the player cancelled saving.
 */
#include "app/workshop/recording_studio.h"

#include <array>

#include "app/wav.h"
#include "app/workshop/workshop.h"

namespace brakmor::app {

namespace {

constexpr std::array<const char*, robotfile::kSlotCount> kSoundNames = {
    "Death", "Collision", "Block", "Hit", "Sound 4", "Sound 5", "Sound 6", "Sound 7", "Sound 8", "Sound 9"};

}  // namespace

RecordingStudio::RecordingStudio(host::Prompter& prompter, RobotSlots& slots, SoundPort& sound)
    : prompter_(prompter), slots_(slots), sound_(sound), file_(slots.slot(slots.selectedRobot()).path) {
  const auto robot = readForWorkshop(prompter_, file_, "Recording Studio");
  if (!robot) return;
  sounds_ = robot->sounds;
  opened_ = true;
}

std::string RecordingStudio::rowText(int i) const {
  return present(i) ? kSoundNames.at(static_cast<std::size_t>(i)) : "No Sound";
}

bool RecordingStudio::choose(int i) {
  const auto chosen = prompter_.chooseFile(
      {host::FileDialog::Kind::Open, "Please choose a sound for your robot", "Windows Wave|*.wav|", file_.parent_path(), ""});
  if (!chosen) return false;
  std::string problem;
  auto bytes = readChosenFile(*chosen, kMaxSoundFileSize, problem);
  WavSound wav;
  // A failed read and a failed parse both leave bytes empty, so they share the refusal below and
  // slot i keeps the sound it had.
  if (bytes && !parseWav(*bytes, wav, &problem)) bytes.reset();
  if (!bytes) {
    prompter_.message(
        {"The sound file " + chosen->string() + "\r" + problem + ".", "Error", host::Buttons::Ok, host::Answer::Ok, host::Icon::Warning});
    return false;
  }
  sounds_.at(static_cast<std::size_t>(i)) = std::move(*bytes);
  return true;
}

void RecordingStudio::play(int i) {
  if (present(i)) sound_.play(*sounds_.at(static_cast<std::size_t>(i)));
}

void RecordingStudio::remove(int i) { sounds_.at(static_cast<std::size_t>(i)).reset(); }

bool RecordingStudio::close() {
  // After a failed read the slots are still empty, and writing them would wipe the robot's sounds.
  if (!opened_ || !closing_.saves()) return true;
  return saveFromWorkshop(prompter_, slots_, file_, "Recording Studio", [&] { robotfile::writeSounds(file_, sounds_); });
}

}  // namespace brakmor::app
