#include "lang/preprocess.h"

#include <algorithm>
#include <exception>
#include <set>
#include <unordered_map>

namespace brakmor::lang {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Robot source is Windows-1252 whatever the machine's locale: letters pair up 0x20 apart
// (a-z, and 0xE0..0xFE except the division sign), plus four pairs in 0x80..0x9F.
char upper1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);  // š
    case 0x9C: return static_cast<char>(0x8C);  // œ
    case 0x9E: return static_cast<char>(0x8E);  // ž
    case 0xFF: return static_cast<char>(0x9F);  // ÿ
    default: return c;
  }
}

char lower1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 0x20);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
  switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
  }
}

// One left-to-right pass; a run of three keeps one pair, as the comment rules expect.
std::string separatePair(std::string_view text, char brace) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == brace && i + 1 < text.size() && text[i + 1] == brace) {
      out += ' ';
      out += brace;
      ++i;
    }
  }
  return out;
}

std::vector<std::string_view> splitAt(std::string_view text, char at) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = text.find(at, from);
    if (to == std::string_view::npos) {
      pieces.push_back(text.substr(from));
      return pieces;
    }
    pieces.push_back(text.substr(from, to - from));
    from = to + 1;
  }
}

// Removes from each "#" up to and including the next CR, joining the text before it to
// the next line.
std::string removeLineComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '#') {
      out += text[i];
      continue;
    }
    const std::size_t cr = text.find(kCr, i);
    if (cr == std::string_view::npos) break;
    i = cr;
  }
  return out;
}

std::vector<std::string> splitTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) tokens.emplace_back(text.substr(start, i - start));
  }
  return tokens;
}

std::vector<std::string> expandShorthand(const std::vector<std::string>& tokens) {
  std::vector<std::string> out;
  out.reserve(tokens.size() + tokens.size() / 2);
  for (const std::string& t : tokens) {
    if (isShorthandRegister(t)) {
      out.push_back(t + "'");
      out.emplace_back("RECALL");
    } else if (t == "STO") {
      out.emplace_back("STORE");
    } else {
      out.push_back(t);
    }
  }
  return out;
}

struct Label {
  std::string name;
  std::string number;
};

const Message& tooManyLabels() {
  static const Message m{
      "Your robot's code exceedes 400 labels. Please reduce the number of labels.",
      "Compiling Error"};
  return m;
}

// Removes label definitions and substitutes their numbers; false when there are more
// than kMaxLabels definitions.
bool resolveLabels(std::vector<std::string>& tokens) {
  std::vector<Label> labels;
  std::vector<std::string> code;
  code.reserve(tokens.size());
  for (std::string& t : tokens) {
    if (t.find(':') == std::string::npos) {
      code.push_back(std::move(t));
      continue;
    }
    if (static_cast<int>(labels.size()) == kMaxLabels) return false;
    std::string name;
    for (char c : t)
      if (c != ':') name += c;
    // A name of colons only is empty and matches no token: it is simply dropped.
    labels.push_back({std::move(name), std::to_string(code.size())});
  }
  // In order of definition, so that a later label also replaces numbers written by an
  // earlier one: each token follows the chain of definitions after the one it took.
  std::unordered_map<std::string_view, std::vector<std::size_t>> definitions;
  for (std::size_t i = 0; i < labels.size(); ++i) definitions[labels[i].name].push_back(i);
  for (std::string& t : code) {
    std::size_t from = 0;
    for (auto found = definitions.find(t); found != definitions.end(); found = definitions.find(t)) {
      const auto next = std::lower_bound(found->second.begin(), found->second.end(), from);
      if (next == found->second.end()) break;
      t = labels[*next].number;
      from = *next + 1;
    }
  }
  tokens = std::move(code);
  return true;
}

struct Alias {
  std::string_view written;
  std::string_view becomes;
};

constexpr Alias kTokenAliases[] = {
    {"BOTTOM'", "BOT'"}, {"COSINE", "COS"}, {"DEBUGGER", "DEBUG"}, {"TANGENT", "TAN"},
    {"SINE", "SIN"},     {"EOR", "XOR"},    {"RETURN", "JUMP"},    {"HELL'", "HELLBORE'"},
};

void replaceAll(std::string& token, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = token.find(from, at)) != std::string::npos) {
    token.replace(at, from.size(), to);
    at += to.size();
  }
}

std::vector<std::string> preprocessTokens(std::string_view source, std::optional<Message>& error) {
  std::string text = removeBraceComments(source);
  std::replace(text.begin(), text.end(), kLf, kCr);
  text = removeLineComments(text);
  for (char& c : text)
    if (c == '\t' || c == ';' || c == ',' || c == kCr) c = ' ';
  text = toUpper1252(text);
  std::vector<std::string> tokens = expandShorthand(splitTokens(text));
  if (!resolveLabels(tokens)) {
    error = tooManyLabels();
    return {"END"};
  }
  for (const Alias& alias : kTokenAliases)
    for (std::string& t : tokens) replaceAll(t, alias.written, alias.becomes);
  tokens.emplace_back("END");
  return tokens;
}

bool contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

std::optional<SourceRange> lastOf(std::string_view source, char c) {
  const std::size_t at = source.rfind(c);
  if (at == std::string_view::npos) return std::nullopt;
  return SourceRange{at, 1};
}

// The editor's search for a duplicate label: from one character after the start of the
// label's first occurrence, ignoring letter case.
std::optional<SourceRange> findDuplicate(std::string_view source, std::string_view label) {
  const std::string text = toLower1252(source);
  const std::size_t first = text.find(label);
  const std::size_t from = first == std::string::npos ? 0 : first + 1;
  const std::size_t at = text.find(label, from);
  if (at == std::string::npos) return std::nullopt;
  return SourceRange{at, label.size()};
}

}  // namespace

// Brace comments. A piece that opens n comments makes the next n - 1 pieces be dropped
// whole, so nesting works only when all inner "{" precede the first "}".
std::string removeBraceComments(std::string_view source) {
  std::string text = separatePair(source, '}');
  text += kCr;
  std::string out;
  out.reserve(text.size());
  int skip = 0;
  for (std::string_view piece : splitAt(text, '}')) {
    if (skip > 0) {
      --skip;
      continue;
    }
    const auto opens = static_cast<int>(std::count(piece.begin(), piece.end(), '{'));
    const std::string_view kept = piece.substr(0, piece.find('{'));
    if (!kept.empty()) {
      out += ' ';
      out += kept;
    }
    skip = opens - 1;
  }
  return out;
}


std::string toUpper1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper1252(c);
  return out;
}

std::string toLower1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower1252(c);
  return out;
}

bool isShorthandRegister(std::string_view token) {
  return std::find(kShorthandRegisters.begin(), kShorthandRegisters.end(), token) !=
         kShorthandRegisters.end();
}

std::string joinTokenList(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& t : tokens) {
    if (!out.empty()) out += kCr;
    out += t;
  }
  return out;
}

PreprocessResult PreprocessSource(std::string_view source) {
  PreprocessResult result;
  try {
    result.tokens = preprocessTokens(source, result.message);
  } catch (const std::exception& e) {
    result.tokens = {"END"};
    result.message = Message{std::string("There was a compiling error:\r") + e.what() +
                                 ".\r\rPlease verify that the code you've entered is "
                                 "correct.\rThis is most commonly caused by nested "
                                 "{}-comments.",
                             "Compiling Error"};
  }
  return result;
}

namespace {

// The check pass's walk. The interactive compile stops at the first problem; the language
// server wants every one, each duplicate label placed at its own occurrence.
std::vector<CheckResult> checkSource(std::string_view source, bool firstOnly) {
  std::vector<CheckResult> problems;
  // Every brace on a line of its own, so that one written after a "#" still counts.
  std::string text;
  text.reserve(source.size() + source.size() / 8);
  for (char c : source) {
    if (c == '{' || c == '}') text += kLf;
    text += c == kCr ? kLf : c;
  }

  std::string kept;
  kept.reserve(text.size());
  for (std::string_view line : splitAt(text, kLf)) {
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos) {
      kept += line;
      kept += kLf;
    } else {
      kept += line.substr(0, hash);  // no line break: joined to the next line
    }
  }

  std::string lowered = toLower1252(kept);
  for (char& c : lowered)
    if (c == kLf || c == '\t' || c == ';' || c == ',') c = ' ';
  lowered = separatePair(separatePair(lowered, '{'), '}');

  int depth = 0;
  // Sorted, so that "an earlier label starts with this one" is one lookup: every label
  // with that prefix sorts at or right after it.
  std::set<std::string> labels;
  // Where the search for each spelling's next duplicate goes on, so that many duplicates
  // cost one pass over the text rather than one each.
  std::unordered_map<std::string, std::size_t> searchFrom;
  std::string lowerSource;
  for (std::string& token : splitTokens(lowered)) {
    const bool opens = contains(token, '{');
    const bool closes = contains(token, '}');
    if (opens && !closes) {
      ++depth;
    } else if (closes && !opens) {
      --depth;
    } else if (!opens && depth == 0 && contains(token, ':')) {
      const auto next = labels.lower_bound(token);
      const bool duplicate = next != labels.end() && next->starts_with(token);
      if (duplicate) {
        CheckResult problem;
        problem.passed = false;
        problem.message = {"Duplic label.", "Bug Alert!"};
        if (firstOnly) {
          problem.selection = findDuplicate(source, token);
          problems.push_back(std::move(problem));
          return problems;
        }
        if (lowerSource.empty()) lowerSource = toLower1252(source);
        auto [from, firstTime] = searchFrom.try_emplace(token, 0);
        if (firstTime) {
          const std::size_t first = lowerSource.find(token);
          from->second = first == std::string::npos ? lowerSource.size() : first + 1;
        }
        const std::size_t at = lowerSource.find(token, from->second);
        if (at != std::string::npos) {
          problem.selection = SourceRange{at, token.size()};
          from->second = at + 1;
        } else {
          from->second = lowerSource.size();
        }
        problems.push_back(std::move(problem));
        continue;
      }
      labels.insert(std::move(token));
    }
  }
  if (depth < 0) {
    problems.push_back({false, {"You have too many }.", "Bug Alert!"}, lastOf(source, '}')});
  } else if (depth > 0) {
    problems.push_back({false, {"Comment not closed.", "Bug Alert!"}, lastOf(source, '{')});
  }
  return problems;
}

}  // namespace

CheckResult CheckSource(std::string_view source) {
  std::vector<CheckResult> problems = checkSource(source, true);
  if (problems.empty()) return {};
  return std::move(problems.front());
}

std::vector<CheckResult> CheckSourceAll(std::string_view source) { return checkSource(source, false); }

}  // namespace brakmor::lang
