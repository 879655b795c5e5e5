// Rendering battle records: the files decode with FFmpeg's own libraries to the frames the
// arena's painter draws (a PNG exactly, videos within a stated PSNR), one chronon a frame
// over the range asked for; refusals leave no file behind.

#include "record/battle_render.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "arena/battle.h"
#include "host/robot_entry.h"
#include "record/battle_recorder.h"
#include "support/temp_folder.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// Built on the first call and kept for the rest of the run, so the tests share one folder object
// by reference.
const host::ProgramFolder& folder() {
  static const host::ProgramFolder f{fs::path(BRAKMOR_BIN_DIR)};
  return f;
}

// A seeded six-robot battle without display, as `bkr battle --trace` records it.
const record::BattleRecord& sampleRecord() {
  // The battle runs once, on the first call, and later calls get the same record. What the tests
  // render has been through the text form: the recorder writes into `text`, and readBattleRecord
  // parses that after run() has returned.
  static const record::BattleRecord r = [] {
    std::vector<vm::RobotEntry> robots;
    for (const char* name : {"WallHugger", "Spinner", "Dodger", "Tank", "Bombardier", "Laserbot"})
      robots.push_back(host::robotEntryFromFile(fs::path(BRAKMOR_ROBOTS_DIR) / (std::string(name) + ".BKR")));
    vm::BattleSettings settings;
    settings.display = false;
    settings.drawingReported = true;
    vm::KeptAcrossBattles kept;
    // The fixed seed keeps the battle the same from run to run. The tests rely on that when they
    // name chronons such as 40 and 41 and expect their pictures to differ.
    vm::Random random(3);
    std::stringstream text;
    record::BattleRecorder recorder(text, "record", {});
    arena::Battle battle(robots, settings, kept, random, recorder);
    battle.run();
    return record::readBattleRecord(text);
  }();
  return r;
}

// With no frame decoded this stays at zero frames and null images, so the caller's count and size
// checks fail, and psnr() gives 0 for the mismatched sizes.
struct Decoded {
  int frames = 0;
  int width = 0, height = 0;
  QImage first, last;
};

// Every frame of the file's video stream, through FFmpeg's decoders.
Decoded decode(const fs::path& file) {
  Decoded d;
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, file.c_str(), nullptr, nullptr) < 0) return d;
  // Some containers say too little about their streams up front; this reads ahead to fill in the
  // codec parameters copied below.
  avformat_find_stream_info(in, nullptr);
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, in->streams[stream]->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Empties the decoder after a packet. One packet may give no frame or several, so it loops until
  // the decoder asks for more input or reports its end.
  const auto take = [&] {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      d.width = frame->width, d.height = frame->height;
      // swscale may write a few pixels past a row's end: room for them, cut off after.
      QImage padded(frame->width + 64, frame->height + 1, QImage::Format_RGB32);
      // Source and target sizes are equal, so this converts the pixel format without resizing.
      // AV_PIX_FMT_RGB32 has the same layout in memory as QImage's Format_RGB32, which lets
      // swscale write straight into the image.
      SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
      std::uint8_t* out[1] = {padded.bits()};
      // The row length must be that of the padded image, not of the frame: a 600-pixel frame has
      // rows of 664 pixels, 2656 bytes.
      const int stride[1] = {static_cast<int>(padded.bytesPerLine())};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out, stride);
      sws_freeContext(sws);
      const QImage picture = padded.copy(0, 0, frame->width, frame->height);
      // The first picture is kept once and `last` is overwritten by each frame, so a one-frame
      // file has the same picture in both.
      if (d.frames++ == 0) d.first = picture;
      d.last = picture;
    }
  };
  while (av_read_frame(in, packet) >= 0) {
    if (packet->stream_index == stream) {
      avcodec_send_packet(ctx, packet);
      take();
    }
    // av_read_frame hands over a new reference each time, so packets of other streams must be
    // released too.
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input is over. Decoders may hold frames back for
  // reordering, and without this second drain the count and the last picture could fall short.
  avcodec_send_packet(ctx, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&in);
  return d;
}

// Peak signal-to-noise ratio in decibels, higher meaning closer. Images of different sizes give 0
// and identical ones 99, which also avoids dividing by zero. If every channel is off by 10, the
// mean square error is 100 and the result about 28.1.
double psnr(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // Blue, green and red in turn; the alpha byte at shift 24 is left out.
      for (const int shift : {0, 8, 16}) {
        // QRgb is unsigned, so both channels become int before the subtraction; otherwise 10 - 20
        // would wrap round to a huge number.
        const double e = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        sum += e * e;
      }
    }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(BattleRender, APngIsThePaintersPictureOfItsChrononScaledExactly) {
  TempFolder dir;
  const record::BattleRecord& r = sampleRecord();
  record::RenderOptions options;
  options.scale = 3;
  options.chronon = 40;
  EXPECT_EQ(record::renderBattleRecord(r, folder(), dir.path("frame.PNG"), options), 1);
  // QImage's comparison also looks at the pixel format, so the loaded file is brought to RGB32
  // before it is compared with the painter's image.
  const QImage png = QImage(QString::fromStdString(dir.path("frame.PNG").string())).convertToFormat(QImage::Format_RGB32);
  const QImage arena = record::recordFrame(r, folder(), 40, 1);
  ASSERT_EQ(png.size(), QSize(900, 900));
  // The fast transformation takes the nearest pixel without blending, so each arena pixel must
  // appear as an exact 3 by 3 block.
  EXPECT_EQ(png, arena.scaled(900, 900, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // Something of the battle shows: not every pixel is white.
  EXPECT_NE(arena, [&] {
    QImage white(arena.size(), arena.format());
    white.fill(Qt::white);
    return white;
  }());
  // A renderer that ignored the chronon asked for would pass the comparison above if it always
  // drew this picture; the next chronon has to look different.
  EXPECT_NE(arena, record::recordFrame(r, folder(), 41, 1));
}

// The frame a render with `options` writes for `chronon`, as a PNG renders it exactly.
QImage pngOf(const TempFolder& dir, const record::BattleRecord& r, record::RenderOptions options, int chronon) {
  // `options` is a copy, so setting the chronon here leaves the caller's options as they were.
  options.chronon = chronon;
  const fs::path png = dir.path("expected.png");
  record::renderBattleRecord(r, folder(), png, options);
  QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
  // The name is reused by the next call, so removing the file keeps an old picture from being read
  // in place of a new one.
  fs::remove(png);
  return image;
}

TEST(BattleRender, ASizeFitsTheArenaCentredAndACaptionLiesUnderIt) {
  TempFolder dir;
  const record::BattleRecord& r = sampleRecord();
  const QImage arena = record::recordFrame(r, folder(), 40, 1);
  record::RenderOptions options;
  options.size = record::FrameSize{400, 300};
  const QImage wide = pngOf(dir, r, options, 40);
  ASSERT_EQ(wide.size(), QSize(400, 300));
  // The 300-pixel arena fills the height, and the 100 columns left over are split into 50 on
  // either side, black as the two corner pixels below show.
  EXPECT_EQ(wide.copy(50, 0, 300, 300), arena);
  EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(wide.pixel(399, 299), qRgb(0, 0, 0));

  // With no size and no scale set, the default scale applies: 600 is twice the arena's 300, and
  // the caption adds 24 rows below it.
  options.size.reset();
  options.caption = true;
  const QImage captioned = pngOf(dir, r, options, 40);
  ASSERT_EQ(captioned.size(), QSize(600, 624));
  EXPECT_EQ(captioned.copy(0, 0, 600, 600), arena.scaled(600, 600, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // Dark text on light grey, and another chronon says another number.
  const QImage line = captioned.copy(0, 600, 600, 24);
  // Counts pixels darker than mid-grey. The background of 224 is well above 128, so what is
  // counted is the text.
  int dark = 0;
  for (int y = 0; y < line.height(); ++y)
    for (int x = 0; x < line.width(); ++x) dark += qGray(line.pixel(x, y)) < 128;
  EXPECT_GT(dark, 20);
  EXPECT_EQ(line.pixel(599, 0), qRgb(224, 224, 224));
  // Just the caption strip is compared, so a change in the arena above it cannot satisfy this
  // check.
  EXPECT_NE(pngOf(dir, r, options, 41).copy(0, 600, 600, 24), line);
}

TEST(BattleRender, FrameSizesAreWidthByHeight) {
  // An upper-case X is accepted, while a missing side, a sign, a space or a number far too large
  // gives no size. Odd numbers such as 17X9 parse; evenness is checked when an .mp4 is rendered.
  const struct {
    const char* text;
    std::optional<std::pair<int, int>> size;
  } cases[] = {{"640x360", std::pair{640, 360}},
               {"17X9", std::pair{17, 9}},
               {"640", {}},
               {"x360", {}},
               {"640x", {}},
               {"-4x4", {}},
               {"99999999x4", {}},
               {"6 x4", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto size = record::frameSizeOf(c.text);
    // Stops the test on a mismatch, so below `c.size` holds a value whenever `size` does.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_EQ(std::pair(size->width, size->height), *c.size);
    }
  }
}

// The lossy formats, each with the PSNR its first and last frames keep at least: H.264 and
// VP9 at the quality the renderer asks for, GIF with its 3-3-2-bit colours.
TEST(BattleRender, VideosDecodeToOneFrameAChrononOfTheRange) {
  TempFolder dir;
  const record::BattleRecord& r = sampleRecord();
  // A scale of 0 means the option is left alone and `size` decides the frame. `to` is inclusive.
  // In fast.gif, chronons 10 to 100 at speed 4 make 90 / 4 + 1 = 23 frames.
  const struct {
    const char* file;
    int scale, from, to, speed;
    double minPsnr;
    std::optional<record::FrameSize> size = {};
  } cases[] = {
      {"all.mp4", 2, 0, r.length() - 1, 1, 30},
      {"part.webm", 1, 20, 80, 1, 30},
      {"fast.gif", 2, 10, 100, 4, 20},
      {"wide.mp4", 0, 30, 60, 1, 30, record::FrameSize{640, 360}},
      {"odd.gif", 0, 30, 40, 1, 20, record::FrameSize{301, 225}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    record::RenderOptions options;
    if (c.scale) options.scale = c.scale;
    options.size = c.size;
    options.from = c.from;
    options.to = c.to;
    options.speed = c.speed;
    int reported = 0;
    // The callback must see the frames counted one by one with a constant total; returning true
    // lets the rendering go on.
    const int frames = record::renderBattleRecord(r, folder(), dir.path(c.file), options, [&](int done, int total) {
      EXPECT_EQ(done, reported + 1);
      EXPECT_EQ(total, (c.to - c.from) / c.speed + 1);
      reported = done;
      return true;
    });
    const Decoded d = decode(dir.path(c.file));
    EXPECT_EQ(d.frames, frames);
    EXPECT_EQ(frames, (c.to - c.from) / c.speed + 1);
    EXPECT_EQ(d.width, c.size ? c.size->width : 300 * c.scale);
    EXPECT_EQ(d.height, c.size ? c.size->height : 300 * c.scale);
    // The last frame need not show `to`: for fast.gif it is 10 + 22 * 4 = 98, since another step
    // would pass 100.
    const int lastShown = c.from + (frames - 1) * c.speed;
    // The same scale or size as the video, but rendered as a PNG, so the loss measured is that of
    // the video format.
    const auto expected = [&](int chronon) { return pngOf(dir, r, options, chronon); };
    EXPECT_GE(psnr(d.first, expected(c.from)), c.minPsnr);
    EXPECT_GE(psnr(d.last, expected(lastShown)), c.minPsnr);
    // And not just any picture: another chronon's is further off.
    EXPECT_LT(psnr(d.last, expected(c.from)), psnr(d.last, expected(lastShown)));
  }
}

TEST(BattleRender, RefusalsLeaveNoFileBehind) {
  TempFolder dir;
  const record::BattleRecord& r = sampleRecord();
  // Starts from default options and applies one change, so each case differs from a valid request
  // just in what it names.
  const auto with = [](auto change) {
    record::RenderOptions o;
    change(o);
    return o;
  };
  // `problem` is a part of the expected message, not the whole of it. The 300x20 case is within
  // the 16 to 4096 limit, so it gets as far as the caption's own check.
  const struct {
    const char* name;
    fs::path out;
    record::RenderOptions options;
    std::string problem;
  } cases[] = {
      {"unknown extension", dir.path("battle.avi"), {}, "unknown format \".avi\""},
      {"scale", dir.path("battle.mp4"), with([](auto& o) { o.scale = 5; }), "the scale is 1 to 4"},
      {"empty range", dir.path("battle.gif"), with([](auto& o) { o.from = 50, o.to = 40; }),
       "the chronons 50 to 40 are no range"},
      {"range beyond the record", dir.path("battle.webm"), with([](auto& o) { o.to = 100000; }), "are no range"},
      {"no such chronon", dir.path("battle.png"), with([](auto& o) { o.chronon = 100000; }), "no chronon 100000"},
      {"unwritable folder", dir.path("missing") / "battle.mp4", {}, "cannot write"},
      {"odd video size", dir.path("battle.mp4"), with([](auto& o) {
         o.size = record::FrameSize{641, 360};
       }),
       "an .mp4 needs an even width and height, not 641x360"},
      {"tiny size", dir.path("battle.gif"), with([](auto& o) {
         o.size = record::FrameSize{8, 8};
       }),
       "the size is 16 to 4096 pixels each way"},
      {"no room under the caption", dir.path("battle.png"), with([](auto& o) {
         o.size = record::FrameSize{300, 20}, o.caption = true;
       }),
       "no room for the arena"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      record::renderBattleRecord(r, folder(), c.out, c.options);
      // Reached when the renderer did not throw, which is a failure for every case in the table.
      ADD_FAILURE() << "rendered";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
    // Looks at the whole folder, so a leftover under another name, or a newly made "missing"
    // folder, fails as well as the output file.
    EXPECT_TRUE(fs::is_empty(dir.root()));
  }
  // Cancelled half way: nothing either.
  record::RenderOptions options;
  // The callback returns true for frames 1 to 9 and false at 10, which has to end the rendering
  // with an exception after output has begun.
  EXPECT_THROW(record::renderBattleRecord(r, folder(), dir.path("battle.mp4"), options, [](int done, int) { return done < 10; }),
               std::runtime_error);
  EXPECT_TRUE(fs::is_empty(dir.root()));
}

}  // namespace
}  // namespace brakmor::test
