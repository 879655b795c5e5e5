// The Recording Studio's model: rows, choosing, playing and deleting sounds, and the sound
// section it writes back, checked against the file's bytes.

#include "app/workshop/recording_studio.h"

#include <gtest/gtest.h>

#include "app/robot_workshop.h"
#include "app/wav.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;
using robotfile::Bytes;

// Records what would be heard, in order, so that a test can compare the bytes passed to play
// without any sound device.
struct RecordingSoundPort : app::SoundPort {
  std::vector<Bytes> played;
  void play(const Bytes& wav) override { played.push_back(wav); }
  void stop() override {}
};

// Reads a little-endian 32-bit number, the form in which the robot file stores its positions.
std::int32_t i32At(const Bytes& b, std::size_t offset) {
  return static_cast<std::int32_t>(b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | b[offset + 3] << 24);
}

TEST(Wav, ImagesAreCheckedBeforeTheyArePlayedOrStored) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool playable;
    std::size_t samples;
  };
  // A data chunk that announces more than the file holds is still playable with the samples that
  // are there, here 8. A wrong format or a missing format chunk is refused, and parseWav must then
  // give a reason.
  const Case cases[] = {
      {"good", wavImage(8), true, 8},
      {"data cut short", wavImage(8, 1, "fmt ", 4000), true, 8},
      {"not PCM", wavImage(8, 3), false, 0},
      {"no format chunk", wavImage(8, 1, "junk"), false, 0},
      {"empty", {}, false, 0},
      {"not a WAV", Bytes(64, 'x'), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::WavSound sound;
    std::string problem;
    EXPECT_EQ(app::parseWav(c.bytes, sound, &problem), c.playable);
    if (c.playable)
      EXPECT_EQ(sound.samples.size(), c.samples);
    else
      EXPECT_FALSE(problem.empty());
  }
}

TEST(RecordingStudio, AllrightOnARobotWithoutSoundsWritesTheSameBytes) {
  RobotWorkshop w;
  RecordingSoundPort port;
  const Bytes before = w.bytes();
  app::RecordingStudio studio(w.prompter, w.slots, port);
  ASSERT_TRUE(studio.opened());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(studio.rowText(i), "No Sound");
  // Closing without an edit must reproduce the file exactly, so opening the studio and leaving it
  // cannot alter a robot.
  EXPECT_TRUE(studio.close());
  EXPECT_EQ(w.bytes(), before);
}

TEST(RecordingStudio, ASoundForSlotFiveMovesTheIconsCodeAndSourceByItsLength) {
  robotfile::SlotData icons;
  icons[0] = Bytes{'i', 'c', 'o'};
  RobotWorkshop w({}, icons);
  RecordingSoundPort port;
  const Bytes before = w.bytes();
  const fs::path wav = w.program.folder().root() / "boom.wav";
  const Bytes sound = wavImage(10);
  RobotWorkshop::writeFile(wav, sound);
  const auto len = static_cast<std::int32_t>(sound.size());

  app::RecordingStudio studio(w.prompter, w.slots, port);
  w.prompter.chosen.push_back(wav);
  EXPECT_TRUE(studio.choose(5));
  EXPECT_EQ(w.prompter.dialogs.at(0).title, "Please choose a sound for your robot");
  EXPECT_EQ(studio.rowText(5), "Sound 5");
  // The sound can be played before close has written it to the robot file.
  studio.play(5);
  ASSERT_EQ(port.played.size(), 1u);
  EXPECT_EQ(port.played[0], sound);
  ASSERT_TRUE(studio.close());

  const Bytes after = w.bytes();
  ASSERT_EQ(after.size(), before.size() + sound.size());
  // Offsets 119 to 128 are the ten flags that tell which sounds are present; only number 5 is set.
  EXPECT_EQ(Bytes(after.begin() + 119, after.begin() + 129), (Bytes{0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  // The table of sound positions starts at offset 31 with 4 bytes per entry. Positions count from
  // 1, so 142 means offset 141, the first byte after the fixed part.
  EXPECT_EQ(i32At(after, 31 + 5 * 4), 142);
  // The entry after a sound is also that sound's end, so sound 6, though absent, must point len
  // bytes further on.
  EXPECT_EQ(i32At(after, 31 + 6 * 4), 142 + len);
  // These are twelve positions of what lies behind the sounds. Each has to grow by len, or it
  // would point into the new sound.
  for (std::size_t at = 71; at <= 115; at += 4) EXPECT_EQ(i32At(after, at), i32At(before, at) + len) << at;
  EXPECT_EQ(Bytes(after.begin() + 141, after.begin() + 141 + len), sound);
  // Everything after the sounds is the old rest, byte for byte; so is the header.
  EXPECT_TRUE(std::equal(before.begin() + 141, before.end(), after.begin() + 141 + len));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 31, after.begin()));
}

TEST(RecordingStudio, DeletingSoundZeroMovesSoundOneToTheFront) {
  robotfile::SlotData sounds;
  sounds[0] = wavImage(6);
  sounds[1] = wavImage(2);
  RobotWorkshop w(sounds);
  RecordingSoundPort port;
  const robotfile::RobotFile old = robotfile::readRobotFile(w.file);

  app::RecordingStudio studio(w.prompter, w.slots, port);
  EXPECT_EQ(studio.rowText(0), "Death");
  EXPECT_EQ(studio.rowText(1), "Collision");
  studio.remove(0);
  EXPECT_EQ(studio.rowText(0), "No Sound");
  // Row 0 is empty by now, so play must not reach the port, neither with the old bytes nor with
  // empty ones.
  studio.play(0);
  EXPECT_TRUE(port.played.empty());
  ASSERT_TRUE(studio.close());

  const Bytes after = w.bytes();
  const auto shrink = static_cast<std::int32_t>(sounds[0]->size());
  // Entry 1 takes over position 142, where the deleted sound 0 began.
  EXPECT_EQ(i32At(after, 31 + 4), 142);
  const robotfile::RobotFile now = robotfile::readRobotFile(w.file);
  EXPECT_FALSE(now.sounds[0]);
  EXPECT_EQ(now.sounds[1], sounds[1]);
  // Code and source move forward by the length of the deleted sound, while their contents must
  // stay the same.
  EXPECT_EQ(now.machineCodeStart, old.machineCodeStart - shrink);
  EXPECT_EQ(now.sourceStart, old.sourceStart - shrink);
  EXPECT_EQ(now.machineCode, old.machineCode);
  EXPECT_EQ(now.sourceBytes, old.sourceBytes);
}

TEST(RecordingStudio, FilesThatAreNoPlayableSoundLeaveTheSlotAndTheRobotAsTheyWere) {
  RobotWorkshop w;
  RecordingSoundPort port;
  const Bytes before = w.bytes();
  const fs::path root = w.program.folder().root();
  // A picture under a .wav name: the content is judged, not the extension.
  RobotWorkshop::writeFile(root / "picture.wav", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  RobotWorkshop::writeFile(root / "packed.wav", wavImage(8, 2));
  RobotWorkshop::writeFile(root / "huge.wav", wavImage(8));
  // The file starts as a good sound and is grown to one byte over the limit, so its size is the
  // reason for refusing it.
  fs::resize_file(root / "huge.wav", app::kMaxSoundFileSize + 1);
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {{"picture.wav", "is not a Windows Wave sound"},
                        {"packed.wav", "is compressed"},
                        {"huge.wav", "is larger than 16 MB"},
                        {"missing.wav", "can't be read"}};
  app::RecordingStudio studio(w.prompter, w.slots, port);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Messages are cleared for each case so that exactly one is expected per refused file.
    w.prompter.messages.clear();
    w.prompter.chosen.push_back(root / c.file);
    EXPECT_FALSE(studio.choose(2));
    EXPECT_FALSE(studio.present(2));
    ASSERT_EQ(w.prompter.messages.size(), 1u);
    EXPECT_EQ(w.prompter.messages[0].title, "Error");
    EXPECT_EQ(w.prompter.messages[0].icon, host::Icon::Warning);
    EXPECT_NE(w.prompter.messages[0].text.find((root / c.file).string()), std::string::npos);
    EXPECT_NE(w.prompter.messages[0].text.find(c.reason), std::string::npos) << w.prompter.messages[0].text;
  }
  w.prompter.messages.clear();
  w.prompter.chosen.push_back(std::nullopt);  // a cancelled dialog is silent
  EXPECT_FALSE(studio.choose(2));
  EXPECT_TRUE(w.prompter.messages.empty());
  ASSERT_TRUE(studio.close());
  EXPECT_EQ(w.bytes(), before);
}

TEST(RecordingStudio, CancelYesKeepsTheFileNoSavesCancelStays) {
  RobotWorkshop w;
  RecordingSoundPort port;
  const Bytes before = w.bytes();
  const fs::path wav = w.program.folder().root() / "a.wav";
  RobotWorkshop::writeFile(wav, wavImage(4));
  // Opens a studio and puts a sound into slot 0, which leaves a change that cancel has to ask
  // about. It returns a pointer so that the test can open a second studio in the same variable.
  auto edited = [&] {
    auto studio = std::make_unique<app::RecordingStudio>(w.prompter, w.slots, port);
    w.prompter.chosen.push_back(wav);
    EXPECT_TRUE(studio->choose(0));
    return studio;
  };

  auto studio = edited();
  // The answers are used in order: the first cancel gets Cancel and the second gets Yes.
  w.prompter.answers = {host::Answer::Cancel, host::Answer::Yes};
  EXPECT_FALSE(studio->cancel());  // stays open
  EXPECT_TRUE(studio->cancel());
  EXPECT_EQ(w.prompter.messages.back().text, "Are you sure you don't want to save your changes?");
  // After Yes, close succeeds but writes nothing.
  EXPECT_TRUE(studio->close());
  EXPECT_EQ(w.bytes(), before);

  studio = edited();
  // The question asks whether the player is sure not to save, so No means save: the sound is in
  // the file after close.
  w.prompter.answers = {host::Answer::No};
  EXPECT_TRUE(studio->cancel());
  EXPECT_TRUE(studio->close());
  EXPECT_EQ(robotfile::readRobotFile(w.file).sounds[0], wavImage(4));
}

TEST(RecordingStudio, AMalformedRobotFileIsNamedAndNotOpened) {
  RobotWorkshop w;
  RecordingSoundPort port;
  Bytes broken = w.bytes();
  broken[31] = 0x7F;  // SoundStart[0] far beyond the end
  broken[119] = 1;
  RobotWorkshop::writeFile(w.file, broken);
  app::RecordingStudio studio(w.prompter, w.slots, port);
  EXPECT_FALSE(studio.opened());
  ASSERT_EQ(w.prompter.messages.size(), 1u);
  EXPECT_EQ(w.prompter.messages[0].title, "Recording Studio");
  EXPECT_NE(w.prompter.messages[0].text.find(w.file.string()), std::string::npos);
  // A studio that failed to open still closes with success, and must leave the damaged file byte
  // for byte as it is.
  EXPECT_TRUE(studio.close());
  EXPECT_EQ(w.bytes(), broken);
}

}  // namespace
}  // namespace brakmor::test
