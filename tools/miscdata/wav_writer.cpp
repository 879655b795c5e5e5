/*
 * Builds a complete WAV file in memory: the RIFF header, the format chunk, then the samples.
 */
#include "wav_writer.h"

namespace brakmor::miscdata {

Bytes writeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
  const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  Bytes out;
  out.reserve(44 + dataSize);
  putText(out, "RIFF");
  // Counts what follows this field: 2646 samples give 5292 data bytes, so 5328 here and 5336 for
  // the whole file.
  putU32(out, 4 + (8 + 16) + (8 + dataSize));
  putText(out, "WAVE");

  putText(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, sampleRate);
  putU32(out, sampleRate * 2);  // bytes per second
  putU16(out, 2);               // bytes per frame
  putU16(out, 16);

  putText(out, "data");
  putU32(out, dataSize);
  for (std::int16_t s : samples) putU16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace brakmor::miscdata
