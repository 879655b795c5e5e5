#pragma once
// RIFF/WAVE files of 16-bit mono PCM.

#include <vector>

#include "byte_sink.h"

namespace brakmor::miscdata {

Bytes writeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace brakmor::miscdata
