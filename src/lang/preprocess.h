#pragma once
// The two text passes that run before a robot's source is encoded: the check pass of an
// interactive compile and the preprocessor that turns source text into the token list.
// Both are pure: they return what the editor should show and select instead of showing
// it. Source text is Windows-1252 bytes; every position is a byte offset.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brakmor::lang {

// A selection in the source text.
struct SourceRange {
  std::size_t start = 0;
  std::size_t length = 0;
  friend bool operator==(const SourceRange&, const SourceRange&) = default;
};

enum class MessageIcon { None, Exclamation };

// One modal message box with an OK button; lines in `text` are separated by CR.
struct Message {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::None;
  friend bool operator==(const Message&, const Message&) = default;
};

struct CheckResult {
  bool passed = true;
  Message message;  // when not passed
  // What the editor selects when not passed; empty when the search for a duplicate label
  // finds nothing (the selection then stays as it was).
  std::optional<SourceRange> selection;
};

// Unbalanced brace comments and labels defined twice, found before anything is encoded.
CheckResult CheckSource(std::string_view source);

// Every problem the check pass finds, in the order it meets them (duplicate labels each at
// its own occurrence, then the brace balance); empty when the source passes.
std::vector<CheckResult> CheckSourceAll(std::string_view source);

struct PreprocessResult {
  // Upper-case tokens, one per instruction word; the last is always "END".
  std::vector<std::string> tokens;
  // The message shown when preprocessing failed; `tokens` is then "END" alone.
  std::optional<Message> message;
};

inline constexpr int kMaxLabels = 400;

PreprocessResult PreprocessSource(std::string_view source);

// The first step of PreprocessSource: brace comments removed, each kept piece preceded by
// a space (a CR is appended before the cut).
std::string removeBraceComments(std::string_view source);

// The token list as one string, tokens separated by single CRs.
std::string joinTokenList(const std::vector<std::string>& tokens);

// Register names that read the register when written bare ("AIM" is "AIM' RECALL").
inline constexpr std::array<std::string_view, 50> kShorthandRegisters = {
    "COLLISION", "AIM",   "FRIEND",  "DAMAGE", "DOPPLER", "HISTORY", "ID",        "KILLS",
    "LOOK",      "RANDOM", "RANGE",  "ROBOTS", "SCAN",    "SHIELD",  "SPEEDX",    "SPEEDY",
    "TEAMMATES", "WALL",  "RADAR",   "SIGNAL", "CHANNEL", "CHRONON", "PROBE",     "ENERGY",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z"};

bool isShorthandRegister(std::string_view token);

// Letter case of Windows-1252 text, independent of the machine's locale.
std::string toUpper1252(std::string_view text);
std::string toLower1252(std::string_view text);

}  // namespace brakmor::lang
