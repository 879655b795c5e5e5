/*
 * Gives the workshop windows their common handling of files and failures. Robot file errors thrown
 * while reading or writing are caught here and become a message to the player plus an empty or
 * false result, so a window tests a return value instead of catching. readChosenFile() shows
 * nothing itself: it leaves the reason in problem for the caller's own message.
 */
#include "app/workshop/workshop.h"

#include "robotfile/file_bytes.h"


namespace brakmor::app {

bool SaveOnClose::cancel(host::Prompter& prompter) {
  switch (prompter.message({"Are you sure you don't want to save your changes?", "Don't save changes?",
                            host::Buttons::YesNoCancel, host::Answer::Yes, host::Icon::Question})) {
    // The flag outlasts this call and is cleared when saves() reads it during closing.
    case host::Answer::Yes: discard_ = true; return true;
    case host::Answer::No: return true;
    default: return false;
  }
}

std::optional<robotfile::RobotFile> readForWorkshop(host::Prompter& prompter, const std::filesystem::path& file,
                                                    const std::string& title) {
  try {
    return robotfile::readRobotFile(file);
  } catch (const robotfile::RobotFileError& e) {
    prompter.message(robotFileProblem(title, file, e.problem()));
    return std::nullopt;
  }
}

bool saveFromWorkshop(host::Prompter& prompter, RobotSlots& slots, const std::filesystem::path& file,
                      const std::string& title, const std::function<void()>& write) {
  try {
    write();
  } catch (const robotfile::RobotFileError& e) {
    prompter.message(robotFileProblem(title, file, e.problem()));
    return false;
  }
  // Reached only after write() succeeded, so a failed save triggers no reload.
  slots.robotFileSaved(file);
  return true;
}

std::optional<robotfile::Bytes> readChosenFile(const std::filesystem::path& file, std::uintmax_t cap,
                                               std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    problem = "can't be read: it is not a file";
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    problem = "can't be read";
    return std::nullopt;
  }
  if (size > cap) {
    // The shift turns bytes into megabytes: a cap of 16 << 20 gives 16.
    problem = "is larger than " + std::to_string(cap >> 20) + " MB, the most this program takes";
    return std::nullopt;
  }
  try {
    // The file can change after its size was taken, so this read can still fail.
    return robotfile::detail::readFileBytes(file, cap);
  } catch (const robotfile::RobotFileError&) {
    problem = "can't be read";
    return std::nullopt;
  }
}

}  // namespace brakmor::app
