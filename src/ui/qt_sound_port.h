#pragma once
// Sound through Qt Multimedia: a WAV image from memory played on the default output,
// a new sound cutting off the one still playing. Without an output device it plays
// nothing and says so once.

#include <QAudioSink>
#include <QBuffer>
#include <QObject>
#include <memory>

#include "app/battle_sounds.h"

namespace brakmor::ui {

class QtSoundPort : public QObject, public app::SoundPort {
 public:
  QtSoundPort();
  ~QtSoundPort() override;
  void play(const robotfile::Bytes& wav) override;
  void stop() override;
  // Whether the machine has a sound output; looked up once (and said once on the terminal).
  bool deviceAvailable();

 private:
  std::unique_ptr<QAudioSink> sink_;
  QBuffer buffer_;
  QByteArray pcm_;
  bool checked_ = false;
  bool available_ = false;
};

}  // namespace brakmor::ui
