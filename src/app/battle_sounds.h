#pragma once
// The sounds of a displayed battle: the port a sound output implements, and the eleven
// standard sounds read whole into memory at start-up.

#include <array>
#include <iosfwd>

#include "host/program_folder.h"
#include "robotfile/robot_file.h"
#include "vm/battle_observer.h"

namespace brakmor::app {

// Plays WAV images asynchronously; a new sound replaces one still playing. An output
// without a device plays nothing.
class SoundPort {
 public:
  virtual ~SoundPort() = default;
  virtual void play(const robotfile::Bytes& wav) = 0;
  virtual void stop() = 0;
};

inline constexpr int kStandardSoundCount = static_cast<int>(vm::StandardSound::Beep) + 1;
using StandardSounds = std::array<robotfile::Bytes, kStandardSoundCount>;

// The file in miscdata/ that holds a standard sound.
const char* standardSoundFile(vm::StandardSound sound);

// Reads the standard sounds; a missing or unreadable file stays silent and is named in one
// line on `warnings`.
StandardSounds loadStandardSounds(const host::ProgramFolder& folder, std::ostream& warnings);

}  // namespace brakmor::app
