#include "lang/compiler.h"

#include <algorithm>
#include <limits>

#include "lang/message_quote.h"

namespace brakmor::lang {
namespace {

// A message box shows a token of any length in full; a pasted blob of megabytes would
// make it unusable, so a long one is cut.
std::string shownToken(const std::string& token) { return cutForMessage(token); }

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Far outside 16 bits, small enough that negating and comparing never overflow.
constexpr std::int64_t kSaturated = std::int64_t{1} << 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

std::optional<std::int64_t> radixValue(std::string_view digits, int radix) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    const int d = digitValue(c);
    if (d >= radix) return std::nullopt;
    value = std::min(value * radix + d, kSaturated);
  }
  return value;
}

// Decimal with optional sign, fraction and exponent, worked on the digits themselves so
// that rounding half to even is exact ("0.25E1" is exactly 2.5 and gives 2).
std::optional<std::int64_t> decimalValue(std::string_view t) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string digits;
  std::size_t intDigits = 0;
  while (i < t.size() && isDigit(t[i])) {
    digits += t[i++];
    ++intDigits;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) digits += t[i++];
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    // Capped: any larger exponent already puts the value far outside 16 bits or at 0.
    while (i < t.size() && isDigit(t[i]))
      exponent = std::min<std::int64_t>(exponent * 10 + (t[i++] - '0'), 1'000'000'000);
    if (negativeExponent) exponent = -exponent;
  }
  if (i != t.size()) return std::nullopt;
  if (digits.find_first_not_of('0') == std::string::npos) return 0;

  // The decimal point sits after `point` digits of `digits` (padded with zeros).
  const std::int64_t point = static_cast<std::int64_t>(intDigits) + exponent;
  const auto digitAt = [&](std::int64_t k) {
    return k >= 0 && k < static_cast<std::int64_t>(digits.size()) ? digits[k] - '0' : 0;
  };
  std::int64_t value = 0;
  for (std::int64_t k = 0; k < point && value < kSaturated; ++k)
    value = std::min(value * 10 + digitAt(k), kSaturated);
  if (value < kSaturated) {
    const int first = digitAt(point);
    bool restNonZero = false;
    for (std::int64_t k = std::max<std::int64_t>(point + 1, 0);
         k < static_cast<std::int64_t>(digits.size()); ++k)
      restNonZero = restNonZero || digits[k] != '0';
    if (first > 5 || (first == 5 && (restNonZero || value % 2 == 1))) ++value;
  }
  return negative ? -value : value;
}

bool isSeparator(char c) {
  return c == ' ' || c == kCr || c == kLf || c == '\t' || c == ';' || c == ',';
}

// The source with every comment masked in place (same positions, plus a final CR): a
// masked stretch starts with ":" so that the piece holding it covers no instruction.
// With `comments`, the stretches masked as comments are also recorded, in source positions.
std::string maskComments(std::string_view source, std::vector<SourceRange>* comments = nullptr) {
  const auto record = [&](std::size_t from, std::size_t to) {
    to = std::min(to, source.size());
    if (comments && from < to) comments->push_back({from, to - from});
  };
  std::string masked(source);
  masked += kCr;
  // Brace comments, walked exactly as the preprocessor walks them. The preprocessor's
  // "}}" -> "} }" only changes the white space of a kept piece, so it is left out here to
  // keep every character in its place.
  int skip = 0;
  std::size_t from = 0;
  while (from <= masked.size()) {
    std::size_t to = masked.find('}', from);
    if (to == std::string::npos) to = masked.size();
    if (skip > 0) {
      --skip;
      std::fill(masked.begin() + from, masked.begin() + to, '7');
      if (from > 0) masked[from - 1] = ':';  // the "}" that starts this masked stretch
      record(from > 0 ? from - 1 : 0, to + 1);
    } else {
      if (from > 0) masked[from - 1] = ' ';
      int opens = 0;
      const std::size_t brace = masked.find('{', from);
      if (brace < to) {
        opens = static_cast<int>(std::count(masked.begin() + brace, masked.begin() + to, '{'));
        std::fill(masked.begin() + brace, masked.begin() + to, '7');
        masked[brace] = ':';
        record(brace, to + 1);
      }
      skip = opens - 1;
    }
    from = to + 1;
  }

  std::replace(masked.begin(), masked.end(), kLf, kCr);
  std::size_t lineStart = 0;
  while (lineStart < masked.size()) {
    std::size_t lineEnd = masked.find(kCr, lineStart);
    if (lineEnd == std::string::npos) lineEnd = masked.size();
    const std::size_t hash = masked.find('#', lineStart);
    if (hash < lineEnd) {
      std::fill(masked.begin() + hash + 1, masked.begin() + lineEnd, '7');
      if (hash == lineStart) masked[hash] = '7';
      masked[lineEnd - 1] = ':';
      record(hash, lineEnd);
    }
    lineStart = lineEnd + 1;
  }
  return masked;
}

}  // namespace

std::optional<std::int64_t> numericTokenValue(std::string_view token) {
  if (token.size() >= 2 && token[0] == '&') {
    if (token[1] == 'H' || token[1] == 'h') return radixValue(token.substr(2), 16);
    if (token[1] == 'O' || token[1] == 'o') return radixValue(token.substr(2), 8);
    return std::nullopt;
  }
  return decimalValue(token);
}

InstructionWord EncodeToken(std::string_view token) {
  if (const auto value = numericTokenValue(token)) {
    // A number that does not fit 16 bits is refused like an unknown token rather than
    // wrapped: a wrapped value would run as some unrelated literal or instruction, while
    // the unknown-token word is reported by an interactive compile and stops the robot
    // with the illegal-instruction error if a silent compile stored it.
    if (*value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max())
      return kCompilerUnknownToken;
    return static_cast<InstructionWord>(*value);
  }
  return codeOfToken(token).value_or(kCompilerUnknownToken);
}

Message codeTooLongMessage() {
  const std::string limit = std::to_string(kCodeSize);
  return {"A Robot's code can not be longer than " + limit +
              " instructions, including ICONx, SNDx, RECALLs and the END instruction.\r"
              "Instructions after " + limit + " will not be loaded.",
          "Code too long.", MessageIcon::Exclamation};
}

Message sourceTooLongMessage(std::size_t size) {
  return {"Your robot's code is " + std::to_string(size) + " bytes long; a robot's code can not be longer than " +
              std::to_string(kMaxSourceSize) + " bytes.",
          "Compiling Error", MessageIcon::Exclamation};
}

CompileResult CompileRobot(std::string_view source, CompileMode mode) {
  CompileResult result;
  const bool interactive = mode == CompileMode::Interactive;
  if (source.size() > kMaxSourceSize) {
    result.ok = false;
    result.messages.push_back(sourceTooLongMessage(source.size()));
    return result;
  }
  result.sourceToStore = std::string(
      !source.empty() && source.back() == kCr ? source.substr(0, source.size() - 1) : source);

  if (interactive) {
    CheckResult check = CheckSource(source);
    if (!check.passed) {
      result.ok = false;
      result.messages.push_back(std::move(check.message));
      result.selection = check.selection;
      return result;
    }
  }

  PreprocessResult pre = PreprocessSource(source);
  if (pre.message) {
    result.messages.push_back(std::move(*pre.message));
    result.programIsEndAlone = true;
  }
  result.tokens = std::move(pre.tokens);
  result.instructionCount = result.tokens.size();
  result.namesDrone =
      std::find(result.tokens.begin(), result.tokens.end(), "DRONE'") != result.tokens.end();

  if (result.tokens.size() > static_cast<std::size_t>(kCodeSize)) {
    result.messages.push_back(codeTooLongMessage());
    result.tokens[kCodeSize - 1] = "END";
  }
  const std::size_t count = std::min(result.tokens.size(), static_cast<std::size_t>(kCodeSize));
  result.words.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const InstructionWord word = EncodeToken(result.tokens[i]);
    if (interactive && word == kCompilerUnknownToken) {
      UnknownToken unknown;
      unknown.token = result.tokens[i];
      unknown.instruction = static_cast<int>(i);
      unknown.range = LocateInstruction(source, unknown.instruction);
      const LineColumn at = lineColumnAt(source, unknown.range.start);
      unknown.line = at.line;
      unknown.column = at.column;
      result.ok = false;
      result.messages.push_back({"Unknown token. " + shownToken(unknown.token), "Bug Alert!"});
      result.selection = unknown.range;
      result.unknownToken = std::move(unknown);
      result.words.clear();
      return result;
    }
    result.words.push_back(static_cast<std::int16_t>(word));
  }
  return result;
}

std::vector<SourceRange> commentRanges(std::string_view source) {
  std::vector<SourceRange> comments;
  maskComments(source, &comments);
  std::sort(comments.begin(), comments.end(),
            [](const SourceRange& a, const SourceRange& b) { return a.start < b.start; });
  return comments;
}

SourceRange LocateInstruction(std::string_view source, int instruction) {
  const std::string masked = toUpper1252(maskComments(source));
  std::size_t start = 0;
  int j = 0;
  while (start <= masked.size()) {
    std::size_t end = start;
    while (end < masked.size() && !isSeparator(masked[end])) ++end;
    const std::string_view piece(masked.data() + start, end - start);
    int covers = 0;
    if (!piece.empty() && piece.find(':') == std::string_view::npos)
      covers = isShorthandRegister(piece) ? 2 : 1;
    if (covers > 0 && instruction >= j && instruction < j + covers) {
      std::size_t stop = start;
      while (stop < source.size() && !isSeparator(source[stop])) ++stop;
      // Up to and including the separator, or to the end of the text.
      const std::size_t length = stop < source.size() ? stop - start + 1 : source.size() - start;
      return {start, length};
    }
    j += covers;
    start = end + 1;
  }
  return {source.size(), 0};
}

LineColumn lineColumnAt(std::string_view source, std::size_t offset) {
  LineColumn at;
  offset = std::min(offset, source.size());
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = source[i];
    if (c == kCr && i + 1 < source.size() && source[i + 1] == kLf && i + 1 < offset) continue;
    if (c == kCr || c == kLf) {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

std::string machineCodeListing(const std::vector<std::string>& tokens, bool lineNumbers) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out += kCr;
    if (lineNumbers) out += std::to_string(i) + ":   ";
    out += tokens[i];
  }
  return out;
}

}  // namespace brakmor::lang
