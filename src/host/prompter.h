#pragma once
// Every question the program asks the player, as one port: message boxes, input boxes and
// file dialogs with their exact texts. The window layer implements it with real dialogs;
// tests use a scripted one that records what was asked and answers from a queue.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brakmor::host {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };
enum class Icon { None, Information, Question, Warning, Error };

struct MessageBox {
  std::string text;  // lines separated as the program writes them (CR)
  std::string title;
  Buttons buttons = Buttons::Ok;
  Answer defaultButton = Answer::Ok;
  Icon icon = Icon::None;
};

struct InputBox {
  std::string prompt;
  std::string title;
  std::string defaultValue;
};

struct FileDialog {
  enum class Kind { Open, Save, Folder };
  Kind kind = Kind::Open;
  std::string title;
  // Pairs of a name and its pattern, each ended by "|": "Robot|*.BKR|"; patterns are matched
  // without regard to case.
  std::string filter;
  std::filesystem::path folder;
  std::string fileName;
};

// What a save dialog adds to a name typed without an extension: the extension of the
// filter's first pattern ("txt" for "Text File (.txt)|*.txt|"), nothing for "*.*".
inline std::string defaultSuffix(const FileDialog& dialog) {
  const auto bar = dialog.filter.find('|');
  if (bar == std::string::npos) return {};
  const auto end = dialog.filter.find_first_of("|;", bar + 1);
  const std::string pattern = dialog.filter.substr(bar + 1, end == std::string::npos ? end : end - bar - 1);
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
  const std::string suffix = pattern.substr(2);
  if (suffix.find_first_of("*?[") != std::string::npos) return {};
  return suffix;
}

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual Answer message(const MessageBox& box) = 0;
  // The text typed, or nothing for Cancel.
  virtual std::optional<std::string> input(const InputBox& box) = 0;
  // The chosen path, or nothing when the dialog was cancelled.
  virtual std::optional<std::filesystem::path> chooseFile(const FileDialog& dialog) = 0;
  // The colour dialog, starting at `initial` (0x00BBGGRR); nothing when cancelled.
  virtual std::optional<std::int32_t> chooseColour(std::int32_t initial) = 0;
};

}  // namespace brakmor::host
