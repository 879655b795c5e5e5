#pragma once
// Turns robot source text into 16-bit machine code. Pure: the caller (the code editor or
// the command-line tool) shows the messages, selects the range and stores the words.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/instruction_set.h"
#include "lang/preprocess.h"

namespace brakmor::lang {

// The value of a numeric token, rounded half to even: decimal with optional sign,
// fraction and exponent ("-7", "2.5", "1E3"), or "&H1F" / "&O17". Empty when the token
// is not numeric. Values far outside 16 bits saturate, so callers can range-check.
std::optional<std::int64_t> numericTokenValue(std::string_view token);

// One token of the token list to its word: a numeric token gives its value, a token spelt
// exactly as an instruction or register gives its code, anything else (and a number
// outside -32768..32767) gives kCompilerUnknownToken.
InstructionWord EncodeToken(std::string_view token);

// The longest source a robot may have, in bytes. Far above any real program (5000
// instructions with comments fit in a few dozen kilobytes), and low enough that compiling
// and storing one stays small in time and memory and the robot file stays readable.
inline constexpr std::size_t kMaxSourceSize = std::size_t{1} << 20;

// The message that refuses a longer source.
Message sourceTooLongMessage(std::size_t size);

enum class CompileMode {
  Interactive,  // check pass first; the first unknown token refuses the program
  Silent        // no check pass; unknown tokens are stored as kCompilerUnknownToken
};

struct UnknownToken {
  std::string token;       // as it reached the encoder (upper case, aliases applied)
  int instruction = 0;     // its instruction number
  SourceRange range;       // where LocateInstruction puts the selection
  int line = 1;            // of range.start, 1-based
  int column = 1;          // of range.start, 1-based, in bytes
};

struct CompileResult {
  // False when an interactive compile refused the program, or a source longer than
  // kMaxSourceSize was refused in either mode: nothing may be stored.
  bool ok = true;
  // Every message box of the compile, in the order shown.
  std::vector<Message> messages;
  // The token list (before any cut to 5000), for the machine-code view.
  std::vector<std::string> tokens;
  // The encoded words, at most kCodeSize; the last one is END.
  std::vector<std::int16_t> words;
  // Number of tokens before the cut; the file's machine-code area is 2 * this bytes.
  std::size_t instructionCount = 0;
  // The token list names DRONE'; drives the Drones byte of the robot file.
  bool namesDrone = false;
  // Preprocessing failed (too many labels, out of memory): the program is END alone.
  bool programIsEndAlone = false;
  // The source as stored: the text with one trailing CR removed.
  std::string sourceToStore;
  // What the editor selects when an interactive compile was refused.
  std::optional<SourceRange> selection;
  std::optional<UnknownToken> unknownToken;
};

CompileResult CompileRobot(std::string_view source, CompileMode mode);

// The selection of the source token that compiles to instruction `instruction`; when no
// token does, an empty range at the end of the text.
SourceRange LocateInstruction(std::string_view source, int instruction);

// The brace and "#" comments of the source, as LocateInstruction masks them, sorted: a
// brace comment with its braces, a "#" comment up to its line break.
std::vector<SourceRange> commentRanges(std::string_view source);

// 1-based line and column of a byte offset; CR, LF and CR LF each end one line.
struct LineColumn {
  int line = 1;
  int column = 1;
  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};
LineColumn lineColumnAt(std::string_view source, std::size_t offset);

// The machine-code view: one token per line, optionally prefixed "N:   ".
std::string machineCodeListing(const std::vector<std::string>& tokens, bool lineNumbers);

// The "Code too long." warning.
Message codeTooLongMessage();

}  // namespace brakmor::lang
