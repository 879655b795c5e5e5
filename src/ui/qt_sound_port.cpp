#include "ui/qt_sound_port.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <cstdio>
#include <cstring>

namespace brakmor::ui {

namespace {

std::uint32_t le32(const robotfile::Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t le16(const robotfile::Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

// Robots carry their own sounds: every size and offset is checked against the image.
bool parseWav(const robotfile::Bytes& wav, WavImage& out) {
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= wav.size()) {
    const std::uint32_t size = le32(wav, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = wav.size() - body;
    if (std::memcmp(wav.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || size > available) return false;
      if (le16(wav, body) != 1) return false;  // PCM only
      out.channels = le16(wav, body + 2);
      out.sampleRate = static_cast<int>(le32(wav, body + 4));
      out.bitsPerSample = le16(wav, body + 14);
      haveFormat = true;
    } else if (std::memcmp(wav.data() + at, "data", 4) == 0) {
      if (!haveFormat) return false;
      const std::size_t n = std::min<std::size_t>(size, available);  // a cut file plays what it has
      out.samples = QByteArray(reinterpret_cast<const char*>(wav.data() + body), static_cast<qsizetype>(n));
      return out.channels >= 1 && out.channels <= 8 && out.sampleRate >= 1000 && out.sampleRate <= 192000 &&
             (out.bitsPerSample == 8 || out.bitsPerSample == 16 || out.bitsPerSample == 32);
    }
    if (size > available) return false;
    at = body + size + (size & 1u);
  }
  return false;
}

QtSoundPort::QtSoundPort() = default;
QtSoundPort::~QtSoundPort() { stop(); }

bool QtSoundPort::deviceAvailable() {
  if (!checked_) {
    checked_ = true;
    available_ = !QMediaDevices::defaultAudioOutput().isNull();
    if (!available_) std::fprintf(stderr, "brakmor: no audio output device; battles are silent\n");
  }
  return available_;
}

void QtSoundPort::play(const robotfile::Bytes& wav) {
  if (!deviceAvailable()) return;
  WavImage image;
  if (!parseWav(wav, image)) return;  // a broken sound is silence
  stop();
  QAudioFormat format;
  format.setChannelCount(image.channels);
  format.setSampleRate(image.sampleRate);
  format.setSampleFormat(image.bitsPerSample == 8    ? QAudioFormat::UInt8
                         : image.bitsPerSample == 16 ? QAudioFormat::Int16
                                                     : QAudioFormat::Int32);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (!device.isFormatSupported(format)) return;
  pcm_ = image.samples;
  buffer_.setData(pcm_);
  buffer_.open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->start(&buffer_);
}

void QtSoundPort::stop() {
  if (sink_) {
    sink_->stop();
    sink_.reset();
  }
  if (buffer_.isOpen()) buffer_.close();
}

}  // namespace brakmor::ui
