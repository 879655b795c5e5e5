#pragma once
// What the robot's workshop windows share (Hardware Store, Icon Factory, Recording Studio):
// the Cancel question and reading a file the player hands over.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/robot_slots.h"
#include "host/prompter.h"
#include "robotfile/robot_file.h"

namespace brakmor::app {

// Whether closing a workshop window saves: it does unless "Cancel" was answered Yes.
class SaveOnClose {
 public:
  // "Cancel" asks; Yes closes without saving, No closes with saving, Cancel keeps the window
  // open (false).
  bool cancel(host::Prompter& prompter);
  // Asked once by the closing: true when it saves.
  bool saves() { return !std::exchange(discard_, false); }

 private:
  bool discard_ = false;
};

// The robot file a workshop window opens; on failure the player is told (titled with the
// window's name) and nothing is returned.
std::optional<robotfile::RobotFile> readForWorkshop(host::Prompter& prompter, const std::filesystem::path& file,
                                                    const std::string& title);
// Saving: `write` rewrites the file, then every slot showing it reloads. A file that cannot
// be written is reported (the file is as it was) and false is returned.
bool saveFromWorkshop(host::Prompter& prompter, RobotSlots& slots, const std::filesystem::path& file,
                      const std::string& title, const std::function<void()>& write);

// Sounds and pictures come from anywhere; a file larger than this is refused unread.
inline constexpr std::uintmax_t kMaxSoundFileSize = 16u << 20;
inline constexpr std::uintmax_t kMaxPictureFileSize = 1u << 20;

// The whole file, or nothing when it cannot be read or is larger than `cap`; `problem`
// then says why ("can't be read", "is larger than 16 MB, ...").
std::optional<robotfile::Bytes> readChosenFile(const std::filesystem::path& file, std::uintmax_t cap,
                                               std::string& problem);

}  // namespace brakmor::app
