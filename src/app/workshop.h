#pragma once
// What the robot's workshop windows share (Hardware Store, Icon Factory, Recording Studio):
// the Cancel question and reading a file the player hands over.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/prompter.h"
#include "robotfile/robot_file.h"

namespace brakmor::app {

// Whether closing a workshop window saves: it does unless "Cancel" was answered Yes.
class SaveOnClose {
 public:
  // "Cancel" asks; Yes closes without saving, No closes with saving, Cancel keeps the window
  // open (false).
  bool cancel(Prompter& prompter);
  // Asked once by the closing: true when it saves.
  bool saves() { return !std::exchange(discard_, false); }

 private:
  bool discard_ = false;
};

// Sounds and pictures come from anywhere; a file larger than this is refused unread.
inline constexpr std::uintmax_t kMaxSoundFileSize = 16u << 20;
inline constexpr std::uintmax_t kMaxPictureFileSize = 1u << 20;

// The whole file, or nothing when it cannot be read or is larger than `cap`; `problem`
// then says why ("can't be read", "is larger than 16 MB, ...").
std::optional<robotfile::Bytes> readChosenFile(const std::filesystem::path& file, std::uintmax_t cap,
                                               std::string& problem);

}  // namespace brakmor::app
