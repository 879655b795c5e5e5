/*
 * Names the file of each standard sound and loads them all into an array indexed by the sound's
 * enum value, so playing one later needs no disk access.
 */
#include "app/battle_sounds.h"

#include <fstream>
#include <iterator>
#include <ostream>

namespace brakmor::app {

const char* standardSoundFile(vm::StandardSound sound) {
  using vm::StandardSound;
  switch (sound) {
    case StandardSound::Gun: return "Gun.wav";
    case StandardSound::Missile: return "Missile.wav";
    case StandardSound::Hellbore: return "Hellbore.wav";
    case StandardSound::Mine: return "Mine.wav";
    case StandardSound::Laser: return "Laser.wav";
    case StandardSound::Drone: return "Drone.wav";
    case StandardSound::Nukebang: return "Nukebang.wav";
    case StandardSound::ShotHit: return "shothit.wav";
    case StandardSound::Death: return "Death.wav";
    case StandardSound::Collision: return "collision.wav";
    case StandardSound::Beep: return "Sosumi.wav";
  }
  return "";
}

StandardSounds loadStandardSounds(const host::ProgramFolder& folder, std::ostream& warnings) {
  StandardSounds sounds;
  // Relies on the enumerators running from 0 without gaps up to Beep, since the count is Beep + 1.
  for (int i = 0; i < kStandardSoundCount; ++i) {
    const auto file = folder.miscdata(standardSoundFile(static_cast<vm::StandardSound>(i)));
    std::ifstream in(file, std::ios::binary);
    if (in) sounds[static_cast<std::size_t>(i)].assign(std::istreambuf_iterator<char>(in), {});
    // Catches both a file that did not open and one without bytes; AttendedBattle::standardSound()
    // skips the empty entry.
    if (sounds[static_cast<std::size_t>(i)].empty()) warnings << "brakmor: no sound " << file.string() << "\n";
  }
  return sounds;
}

}  // namespace brakmor::app
