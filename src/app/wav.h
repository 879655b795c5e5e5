#pragma once
// Reading a WAV image: robots carry their own sounds and players choose sound files, so
// every size and offset is checked against the image before anything is played or stored.

#include <cstdint>
#include <span>
#include <string>

namespace brakmor::app {

struct WavSound {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::span<const std::uint8_t> samples;  // inside the image; a cut file keeps what it has
};

// False when the image is not a PCM WAV we can play; `problem` then says why, in words a
// player can act on.
bool parseWav(std::span<const std::uint8_t> wav, WavSound& out, std::string* problem = nullptr);

}  // namespace brakmor::app
