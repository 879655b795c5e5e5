#pragma once
// A battle record as a video, an animated picture or one picture: the frames are the
// arena's own drawing (ArenaPainter), one chronon a frame, encoded with FFmpeg's libraries.
// The file is written beside its final name and renamed only when complete, so a failed or
// cancelled render leaves nothing behind.

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QImage>

#include "host/program_folder.h"
#include "record/battle_record.h"

namespace brakmor::record {

enum class RenderFormat { Mp4, WebM, Gif, Png };

// By the output's extension (any letter case); nothing for an unknown one.
std::optional<RenderFormat> renderFormatOf(const std::filesystem::path& out);

// A frame's pixels, width by height.
struct FrameSize {
  int width = 0, height = 0;
};

// "640x360" (or "640X360"); nothing for anything else.
std::optional<FrameSize> frameSizeOf(std::string_view text);

struct RenderOptions {
  int scale = 2;                    // 1..4: pixels per arena unit, each way
  // The frame's size, the arena fitted into it and centred on black; `scale` is then unused.
  std::optional<FrameSize> size;
  // A line under the arena with the chronon and the robots' names. It draws text, so a
  // QGuiApplication must exist.
  bool caption = false;
  int fps = 70;                     // frames a second (70: the Normal speed)
  std::optional<int> from, to;      // the chronons shown, both included (default: all)
  int speed = 1;                    // every speed-th chronon is a frame
  std::optional<int> chronon;       // a PNG's chronon (default: the last)
  int threads = 0;                  // the encoder's threads (0: as many as it likes)
};

// Refused options or record ranges, with the message for the player.
class RenderRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Told the frames done of all; false cancels the render.
using RenderProgress = std::function<bool(int done, int total)>;

// The arena after chronon `chronon` of the record, `scale` pixels per unit, fragments
// included: what the replay window shows there.
QImage recordFrame(const BattleRecord& record, const host::ProgramFolder& folder, int chronon, int scale);

// Writes `out`; returns the frames written. Throws RenderRefused, std::runtime_error when
// the file cannot be written or encoded.
int renderBattleRecord(const BattleRecord& record, const host::ProgramFolder& folder, const std::filesystem::path& out,
                       const RenderOptions& options, const RenderProgress& progress = {});

}  // namespace brakmor::record
