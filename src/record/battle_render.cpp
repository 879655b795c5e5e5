/*
 * Replays a battle record into arena pictures and writes them as one PNG or, through FFmpeg, as an
 * MP4, WebM or GIF. renderBattleRecord checks the options and lays out the frame; Frames then
 * moves the replay along and composes pictures, and Encoder converts, compresses and stores them.
 * Output goes to a temporary file that takes the target's name only once it is complete, so a
 * failed or cancelled render leaves an existing target as it was. Frames has to seek before it
 * steps, and the encoder has to be closed before the rename, because closing writes what it still
 * holds.
 */
#include "record/battle_render.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include "record/arena_painter.h"
#include "record/replay.h"
#include "robotfile/file_bytes.h"

namespace brakmor::record {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  // The parameter is unsigned because tolower is undefined for negative values, which a plain char
  // can have for letters outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Where the arena and its caption lie in a frame.
struct FrameLayout {
  QSize size;     // the whole frame
  QRect arena;    // a square
  QRect caption;  // empty without one
};

// These bounds hold for a size the caller gives; without one, the frame follows from the arena's
// own side and the scale.
constexpr int kSmallestSide = 16, kLargestSide = 4096;

// A caption line is about a twentieth of the arena, and even, as the video formats want.
int captionHeight(int side) { return std::max(12, side / 40 * 2); }

FrameLayout layoutOf(const RenderOptions& options, RenderFormat format) {
  FrameLayout l;
  // Without a given size the caption is added below the arena and the frame grows by it; with a
  // given size, further down, the caption is taken out of the frame and the arena shrinks.
  if (!options.size) {
    const int side = kArenaPictureSide * options.scale;
    const int caption = options.caption ? 12 * options.scale : 0;
    l.size = QSize(side, side + caption);
    l.arena = QRect(0, 0, side, side);
    l.caption = QRect(0, side, side, caption);
    return l;
  }
  const auto [width, height] = *options.size;
  if (width < kSmallestSide || height < kSmallestSide || width > kLargestSide || height > kLargestSide)
    throw RenderRefused("the size is " + std::to_string(kSmallestSide) + " to " + std::to_string(kLargestSide) +
                        " pixels each way");
  // Both video formats are encoded as YUV 4:2:0, where each 2x2 block of pixels shares its colour
  // samples. GIF and PNG take odd sizes.
  if ((format == RenderFormat::Mp4 || format == RenderFormat::WebM) && (width % 2 || height % 2))
    throw RenderRefused(std::string(format == RenderFormat::Mp4 ? "an .mp4" : "a .webm") +
                        " needs an even width and height, not " + std::to_string(width) + "x" + std::to_string(height));
  // captionHeight divides before it doubles, which keeps the result even: 500 gives 12 * 2 = 24.
  // Small frames get the minimum of 12.
  const int caption = options.caption ? captionHeight(std::min(width, height)) : 0;
  // With a caption, 640x480 gives a caption of 24 and an arena of 456, with bars of 92 pixels left
  // and right.
  const int side = std::min(width, height - caption);
  // A size within the limits can still fail here: 16x16 with a caption of 12 leaves only 4 pixels.
  if (side < kSmallestSide) throw RenderRefused("the size leaves no room for the arena under its caption");
  l.size = QSize(width, height);
  // Arena and caption are centred as one block: 480x640 leaves 640 - 24 - 480 = 136 spare pixels,
  // so the arena starts at 68 and its caption at 548.
  const int top = (height - caption - side) / 2;
  l.arena = QRect((width - side) / 2, top, side, side);
  l.caption = QRect(0, top + side, width, caption);
  return l;
}

// The arena picture at `side` pixels: whole multiples stay crisp, other sizes are taken down
// smoothly from the next whole multiple.
QImage scaledArena(const QImage& arena, int side) {
  if (side == arena.width()) return arena;
  // Division rounded up: a picture 100 wide asked for at 250 is enlarged to 300 first and then
  // reduced. Enlarging straight to 250 would blur it or make its pixels uneven.
  const int whole = (side + arena.width() - 1) / arena.width();
  const QImage crisp =
      arena.scaled(arena.width() * whole, arena.height() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (crisp.width() == side) return crisp;
  return crisp.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

constexpr QRgb kCaptionBackground = qRgb(224, 224, 224);  // set off from the white arena

// "chronon 40   Alpha, Beta, Gamma": black on grey, cut to fit.
void drawCaption(QPainter& p, const QRect& where, int chronon, const QString& names) {
  p.fillRect(where, QColor(kCaptionBackground));
  QFont font;
  // Set in pixels, so the text fits the caption whatever the screen's resolution: a height of 24
  // gives 18.
  font.setPixelSize(std::max(8, where.height() * 3 / 4));
  p.setFont(font);
  p.setPen(Qt::black);
  const QRect text = where.adjusted(where.height() / 3, 0, -where.height() / 3, 0);
  // The names go in last, so a "%1" inside a robot's name is not taken for the place of the
  // chronon.
  const QString line = QString("chronon %1   %2").arg(chronon).arg(names);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(line, Qt::ElideRight, text.width()));
}

QString robotNames(const BattleRecord& record) {
  QStringList names;
  for (const RecordedRobot& robot : record.robots) names << QString::fromStdString(robot.name);
  return names.join(", ");
}

// Text needs Qt's fonts, which come with a Gui application: a program without one (bkr)
// gets a windowless one for the render.
class WindowlessApplication {
 public:
  WindowlessApplication() {
    // Must be set before the application is created, which picks its platform then. The offscreen
    // platform needs no display; a choice already made in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Its start-up notes (no runtime folder and the like) are not the player's business.
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static
    // rather than local.
    static int argc = 1;
    static char name[] = "bkr";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  WindowlessApplication(const WindowlessApplication&) = delete;
  WindowlessApplication& operator=(const WindowlessApplication&) = delete;
  ~WindowlessApplication() {
    // The application goes first, so that notes from its shutdown still pass through the filter;
    // then the earlier handler is put back.
    application_.reset();
    qInstallMessageHandler(previous_);
  }

 private:
  QtMessageHandler previous_ = nullptr;
  std::unique_ptr<QGuiApplication> application_;
};

std::unique_ptr<WindowlessApplication> fontsForText() {
  // Qt allows one application object per process, so an existing one is used and null returned.
  // Otherwise the caller must hold the result for as long as text is drawn.
  if (QCoreApplication::instance()) return nullptr;
  return std::make_unique<WindowlessApplication>();
}

// The record played into a painter, position by position.
class Frames {
 public:
  Frames(const BattleRecord& record, const host::ProgramFolder& folder)
      : replay_(record, folder), painter_(folder), names_(robotNames(record)) {
    painter_.setIcons(replay_.resources());
  }
  int length() const { return replay_.length(); }
  // The arena after chronon `chronon` (counted from 0).
  void seek(int chronon) {
    // The replay's positions count chronons already played: the arena after chronon 0 is position
    // 1.
    replay_.seek(chronon + 1, painter_);
    chronon_ = chronon;
  }
  void step() {
    // The caption shows chronon_, so it must move together with the replay. The end is not checked
    // here; the caller stops within length().
    replay_.stepForward(painter_);
    ++chronon_;
  }
  QImage picture(int scale) const {
    const QImage frame = painter_.frame();
    if (scale == 1) return frame;
    return frame.scaled(frame.width() * scale, frame.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  QImage picture(const FrameLayout& layout) const {
    // Without caption or bars, and at a whole multiple of the arena's side, there is nothing to
    // compose and the enlarged arena is the frame.
    if (layout.size == layout.arena.size() && layout.arena.width() % kArenaPictureSide == 0)
      return picture(layout.arena.width() / kArenaPictureSide);
    QImage frame(layout.size, QImage::Format_RGB32);
    // The layout need not cover the frame; what it leaves free stays black.
    frame.fill(Qt::black);
    QPainter p(&frame);
    p.drawImage(layout.arena.topLeft(), scaledArena(painter_.frame(), layout.arena.width()));
    if (!layout.caption.isEmpty()) drawCaption(p, layout.caption, chronon_, names_);
    return frame;
  }

 private:
  Replay replay_;
  ArenaPainter painter_;
  QString names_;
  int chronon_ = 0;
};

// Removes the temporary file unless the render got as far as renaming it.
struct TemporaryFile {
  fs::path path;
  bool kept = false;
  ~TemporaryFile() {
    // With an error code the removal does not throw, which a destructor must not do, least of all
    // while another exception is under way.
    std::error_code ec;
    if (!kept) fs::remove(path, ec);
  }
};

void finish(TemporaryFile& temporary, const fs::path& out) {
  std::error_code ec;
  fs::rename(temporary.path, out, ec);
  if (ec) throw std::runtime_error("cannot write " + out.string() + ": " + ec.message());
  // Set only after the rename succeeded; until then the destructor still removes the file.
  temporary.kept = true;
}

// One video stream into one file, frame by frame.
class Encoder {
 public:
  Encoder(const fs::path& file, RenderFormat format, QSize size, int fps, int threads) {
    // A constructor that throws runs no destructor: free what was made so far here.
    try {
      open(file, format, size, fps, threads);
    } catch (...) {
      release();
      throw;
    }
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder() { release(); }

  void add(const QImage& picture) {
    // The encoder may still hold the previous picture's buffer. This gives the frame a new one in
    // that case, instead of overwriting pixels not yet encoded.
    check(av_frame_make_writable(frame_), "cannot make a frame");
    // The scaler was set up for 32-bit RGB at the encoder's own size, so pictures must arrive in
    // that format and size.
    const std::uint8_t* source[1] = {picture.constBits()};
    const int stride[1] = {static_cast<int>(picture.bytesPerLine())};
    sws_scale(scaler_, source, stride, 0, picture.height(), frame_->data, frame_->linesize);
    // Time counts in frames, as the time base is 1/fps: at 25 frames a second, number 50 is shown
    // at 2 seconds.
    frame_->pts = next_++;
    send(frame_);
  }

  // Call once, after the last picture. The null frame makes the encoder give out what it has held
  // back, which must be in the file before the trailer. Closing is checked too, since buffered
  // bytes can fail to be written as late as that; it also clears pb, so release() does not close
  // it again.
  void close() {
    send(nullptr);
    check(av_write_trailer(out_), "cannot finish the file");
    check(avio_closep(&out_->pb), "cannot finish the file");
  }

 private:
  void open(const fs::path& file, RenderFormat format, QSize size, int fps, int threads) {
    const char* muxer = format == RenderFormat::Mp4 ? "mp4" : format == RenderFormat::WebM ? "webm" : "gif";
    // The container is named outright, so it does not depend on how the temporary file is called.
    check(avformat_alloc_output_context2(&out_, nullptr, muxer, file.c_str()), "cannot prepare " + file.string());
    const AVCodecID id = format == RenderFormat::Mp4 ? AV_CODEC_ID_H264 : format == RenderFormat::WebM ? AV_CODEC_ID_VP9 : AV_CODEC_ID_GIF;
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) throw std::runtime_error(std::string("this FFmpeg has no encoder for ") + avcodec_get_name(id));
    stream_ = avformat_new_stream(out_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    if (!stream_ || !codec_) throw std::bad_alloc();
    codec_->width = size.width();
    codec_->height = size.height();
    codec_->time_base = AVRational{1, fps};
    codec_->framerate = AVRational{fps, 1};
    // GIF takes 256 colours: the arena's few colours survive 3-3-2 bits closely enough.
    codec_->pix_fmt = format == RenderFormat::Gif ? AV_PIX_FMT_RGB8 : AV_PIX_FMT_YUV420P;
    // At most ten seconds lie between key frames, 250 frames at 25 a second, so a player can jump
    // within the film without decoding it from the start.
    codec_->gop_size = 10 * fps;
    codec_->thread_count = threads;
    // Such containers keep the codec's header once for the whole stream, not with each key frame;
    // the encoder has to know this before it is opened.
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Speed over size: a battle is short and mostly white.
    if (format == RenderFormat::Mp4) {
      // These options have to be set before the encoder is opened. Their results are not checked,
      // so an encoder that lacks one runs on with its own defaults.
      av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
      av_opt_set(codec_->priv_data, "crf", "18", 0);
    } else if (format == RenderFormat::WebM) {
      av_opt_set(codec_->priv_data, "deadline", "realtime", 0);
      av_opt_set(codec_->priv_data, "cpu-used", "8", 0);
      av_opt_set(codec_->priv_data, "crf", "20", 0);
      // VP9 holds the quality set by crf only with a bit rate of 0; otherwise the rate acts as an
      // upper limit.
      codec_->bit_rate = 0;
    }
    check(avcodec_open2(codec_, codec, nullptr), "cannot open the encoder");
    // Copied after opening, because only then has the encoder filled in its header data.
    check(avcodec_parameters_from_context(stream_->codecpar, codec_), "cannot set up the stream");
    stream_->time_base = codec_->time_base;
    // The file is created only after the encoder has opened, and its header comes last, once the
    // stream is described.
    check(avio_open(&out_->pb, file.c_str(), AVIO_FLAG_WRITE), "cannot write " + file.string());
    check(avformat_write_header(out_, nullptr), "cannot write " + file.string());
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) throw std::bad_alloc();
    frame_->format = codec_->pix_fmt;
    frame_->width = size.width();
    frame_->height = size.height();
    // The buffer is sized from the format, width and height, so those have to be set first.
    check(av_frame_get_buffer(frame_, 0), "cannot make a frame");
    // Input and output have the same size: only the colour format is converted.
    scaler_ = sws_getContext(size.width(), size.height(), AV_PIX_FMT_RGB32, size.width(), size.height(),
                             codec_->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_) throw std::runtime_error("cannot convert the frames");
  }

  // Also runs on a half-built encoder, as the free functions accept null pointers. The file is
  // closed before the context that holds it is freed; stream_ belongs to that context and goes
  // with it.
  void release() noexcept {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (out_ && out_->pb) avio_closep(&out_->pb);
    avformat_free_context(out_);
    out_ = nullptr;
  }

  static void check(int code, const std::string& what) {
    if (code < 0) throw std::runtime_error(what + ": " + ffmpegError(code));
  }

  void send(AVFrame* frame) {
    check(avcodec_send_frame(codec_, frame), "cannot encode a frame");
    while (true) {
      const int got = avcodec_receive_packet(codec_, packet_);
      // EAGAIN means the encoder wants another picture first, EOF that it is empty after the
      // closing null frame. One picture can give no packet or several, so they are fetched until
      // one of these comes.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      check(got, "cannot encode a frame");
      // Writing the header may change the stream's time base. If it becomes 1/12800, time 3 at 25
      // frames a second turns into 1536.
      av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      // The writer takes over the packet's data and leaves packet_ blank, ready for the next
      // round.
      check(av_interleaved_write_frame(out_, packet_), "cannot write the file");
    }
  }

  AVFormatContext* out_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::int64_t next_ = 0;
};

}  // namespace

std::optional<FrameSize> frameSizeOf(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto number = [](std::string_view digits) -> std::optional<int> {
    // Five digits at most, so the sum cannot overflow an int. Whether the size makes sense is
    // decided in layoutOf.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int n = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    return n;
  };
  // With the x at the very end, substr gives an empty text, which number refuses. A second x, as
  // in 1x2x3, fails as a non-digit.
  const auto width = number(text.substr(0, x)), height = number(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

std::optional<RenderFormat> renderFormatOf(const fs::path& out) {
  const std::string ext = lower(out.extension().string());
  if (ext == ".mp4") return RenderFormat::Mp4;
  if (ext == ".webm") return RenderFormat::WebM;
  if (ext == ".gif") return RenderFormat::Gif;
  if (ext == ".png") return RenderFormat::Png;
  return std::nullopt;
}

// One picture without a caption, so no application for fonts is set up. The chronon is not checked
// here and has to lie within the record.
QImage recordFrame(const BattleRecord& record, const host::ProgramFolder& folder, int chronon, int scale) {
  Frames frames(record, folder);
  frames.seek(chronon);
  return frames.picture(scale);
}

int renderBattleRecord(const BattleRecord& record, const host::ProgramFolder& folder, const fs::path& out,
                       const RenderOptions& options, const RenderProgress& progress) {
  const auto format = renderFormatOf(out);
  if (!format) throw RenderRefused(out.string() + ": unknown format \"" + out.extension().string() + "\" (.mp4, .webm, .gif or .png)");
  if (options.scale < 1 || options.scale > 4) throw RenderRefused("the scale is 1 to 4");
  if (options.fps < 1 || options.fps > 1000) throw RenderRefused("frames a second are 1 to 1000");
  if (options.speed < 1) throw RenderRefused("the speed is 1 or more");
  const int last = record.length() - 1;
  if (last < 0) throw RenderRefused("the record holds no chronon");
  const std::string held = " (the record holds chronons 0.." + std::to_string(last) + ")";
  const int from = options.from.value_or(0), to = options.to.value_or(last);
  const FrameLayout layout = layoutOf(options, *format);
  // Declared before the frames and held to the end of the function, so the fonts are there for as
  // long as captions are drawn.
  const auto fonts = options.caption ? fontsForText() : nullptr;

  // Declared before the encoder, so that on an exception the encoder closes the file first and the
  // removal follows.
  TemporaryFile temporary{robotfile::detail::temporaryBeside(out)};
  Frames frames(record, folder);
  if (*format == RenderFormat::Png) {
    // A PNG shows a single chronon, the last unless one is named; from and to play no part in it.
    const int chronon = options.chronon.value_or(last);
    if (chronon < 0 || chronon > last) throw RenderRefused("no chronon " + std::to_string(chronon) + held);
    frames.seek(chronon);
    if (!frames.picture(layout).save(QString::fromStdString(temporary.path.string()), "PNG"))
      throw std::runtime_error("cannot write " + out.string());
    finish(temporary, out);
    return 1;
  }
  if (from < 0 || to > last || from > to)
    throw RenderRefused("the chronons " + std::to_string(from) + " to " + std::to_string(to) + " are no range" + held);

  // The first chronon counts, and then each full step: 0 to 10 at speed 3 gives 10 / 3 + 1 = 4
  // pictures, of chronons 0, 3, 6 and 9.
  const int total = (to - from) / options.speed + 1;
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not the player's business
  {
    Encoder encoder(temporary.path, *format, layout.size, options.fps, options.threads);
    frames.seek(from);
    for (int n = 0; n < total; ++n) {
      // The first picture shows the start itself. Skipped chronons are still played one by one,
      // only not encoded.
      if (n > 0)
        for (int s = 0; s < options.speed; ++s) frames.step();
      encoder.add(frames.picture(layout));
      // Asked after each picture; a false answer leaves by an exception, and the temporary file
      // goes with it.
      if (progress && !progress(n + 1, total)) throw std::runtime_error("the render was cancelled");
    }
    encoder.close();
  }
  finish(temporary, out);
  return total;
}

}  // namespace brakmor::record
