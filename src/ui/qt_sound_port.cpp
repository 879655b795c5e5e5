/*
 * Plays one sound at a time: play() parses the WAV image, stops the sound before it, and hands the
 * samples to a new sink that pulls them from buffer_ after play() has returned. The samples
 * therefore live in members, and stop() ends the sink before it closes the buffer.
 */
#include "ui/qt_sound_port.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <cstdio>

#include "app/wav.h"

namespace brakmor::ui {

QtSoundPort::QtSoundPort() = default;
// sink_ is declared before buffer_ and so would be destroyed after it; stopping here ends the
// reading while the buffer still exists.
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
  app::WavSound image;
  if (!app::parseWav(wav, image)) return;  // a broken sound is silence
  // QBuffer ignores setData() while it is open, so the old sound must be closed first.
  stop();
  QAudioFormat format;
  format.setChannelCount(image.channels);
  format.setSampleRate(image.sampleRate);
  format.setSampleFormat(image.bitsPerSample == 8    ? QAudioFormat::UInt8
                         : image.bitsPerSample == 16 ? QAudioFormat::Int16
                                                     : QAudioFormat::Int32);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (!device.isFormatSupported(format)) return;
  pcm_ = QByteArray(reinterpret_cast<const char*>(image.samples.data()), static_cast<qsizetype>(image.samples.size()));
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
