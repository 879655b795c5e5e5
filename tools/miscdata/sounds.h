#pragma once
// The battle sounds, synthesised: short, mono, with a fade at each end so they do not click.

#include <cstdint>
#include <string_view>
#include <vector>

namespace brakmor::miscdata {

inline constexpr int kSampleRate = 22050;

struct Sound {
  std::string_view file;
  std::vector<std::int16_t> samples;
};

std::vector<Sound> battleSounds();

}  // namespace brakmor::miscdata
