/*
 * Translates between instruction words, their token text and their table entries, for loading
 * robot code and printing it back. Two lookup structures are built at compile time from kOperators
 * and kRegisters: an index by code number and a list sorted by token. Word lookups go through the
 * first, codeOfToken through the second, and codeFromTokenText splits text and hands each piece to
 * textToCode. Nothing is mutated at run time, so calls may come in any order.
 */
#include "lang/instruction_set.h"

#include <algorithm>
#include <charconv>

namespace brakmor::lang {
namespace {

constexpr int kTableSpan = kLastRegister - kFirstOperator + 1;  // 20000..20366

// Index into kOperators / kRegisters by (word - 20000); -1 where no entry exists.
struct CodeIndex {
  std::array<std::int16_t, kTableSpan> op{};
  std::array<std::int16_t, kTableSpan> reg{};
};

constexpr CodeIndex buildCodeIndex() {
  CodeIndex index;
  // Zero is a valid position (the "+" entry), so gaps need -1 before the real entries are filled
  // in.
  for (auto& e : index.op) e = -1;
  for (auto& e : index.reg) e = -1;
  for (std::size_t i = 0; i < kOperators.size(); ++i)
    index.op[kOperators[i].code - kFirstOperator] = static_cast<std::int16_t>(i);
  for (std::size_t i = 0; i < kRegisters.size(); ++i)
    index.reg[kRegisters[i].code - kFirstOperator] = static_cast<std::int16_t>(i);
  return index;
}

constexpr CodeIndex kCodeIndex = buildCodeIndex();

struct TokenEntry {
  std::string_view token;
  InstructionWord code;
};

constexpr auto buildTokenTable() {
  std::array<TokenEntry, kOperators.size() + kRegisters.size()> table{};
  std::size_t n = 0;
  for (const auto& o : kOperators) table[n++] = {o.token, o.code};
  for (const auto& r : kRegisters) table[n++] = {r.token, r.code};
  // Must use the same ordering as the lower_bound in codeOfToken, or the binary search misses
  // entries.
  std::sort(table.begin(), table.end(),
            [](const TokenEntry& a, const TokenEntry& b) { return a.token < b.token; });
  return table;
}

constexpr auto kTokens = buildTokenTable();

constexpr bool tokensAreUnique() {
  // Sorting has put equal tokens side by side, so comparing neighbours is enough.
  for (std::size_t i = 1; i < kTokens.size(); ++i)
    if (kTokens[i - 1].token == kTokens[i].token) return false;
  return true;
}
static_assert(tokensAreUnique(), "every token names one code");

}  // namespace

const OperatorInfo* findOperator(InstructionWord w) {
  if (w < kFirstOperator || w > kLastRegister) return nullptr;
  const int i = kCodeIndex.op[w - kFirstOperator];
  return i < 0 ? nullptr : &kOperators[i];
}

const RegisterInfo* findRegister(InstructionWord w) {
  if (!isRegisterCode(w)) return nullptr;
  const int i = kCodeIndex.reg[w - kFirstOperator];
  return i < 0 ? nullptr : &kRegisters[i];
}

WordClass classify(InstructionWord w) {
  if (isLiteral(w)) return WordClass::Literal;
  // Decided by range alone: 20342 is classed as Register although findRegister returns null for
  // it.
  if (isRegisterCode(w)) return WordClass::Register;
  const OperatorInfo* o = findOperator(w);
  // END is in the table but NotExecutable, so 20110 falls through to NotAnInstruction, while
  // codeToText still prints "END".
  if (o && o->time != TimeCost::NotExecutable) return WordClass::Operator;
  return WordClass::NotAnInstruction;
}

std::uint8_t registerUses(InstructionWord w) {
  const RegisterInfo* r = findRegister(w);
  return r ? r->uses : 0;
}

std::string codeToText(InstructionWord w) {
  if (isLiteral(w)) return std::to_string(w);
  if (const OperatorInfo* o = findOperator(w)) return std::string(o->token);
  if (const RegisterInfo* r = findRegister(w)) return std::string(r->token);
  return "????";
}

std::optional<InstructionWord> codeOfToken(std::string_view token) {
  const auto it = std::lower_bound(
      kTokens.begin(), kTokens.end(), token,
      [](const TokenEntry& e, std::string_view t) { return e.token < t; });
  // The search yields the first token not less than the wanted one: "ABSX" lands on "AIM'", hence
  // the equality check.
  if (it == kTokens.end() || it->token != token) return std::nullopt;
  return it->code;
}

InstructionWord textToCode(std::string_view token) {
  std::string_view digits = token;
  // The sign is dropped because from_chars rejects a leading '+'. A lone "-" leaves no digits and
  // so is looked up as the operator.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(),
                                     [](char c) { return c >= '0' && c <= '9'; })) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc{} && end == digits.data() + digits.size()) {
      if (token.front() == '-') value = -value;
      if (value >= kLiteralMin && value <= kLiteralMax) return static_cast<InstructionWord>(value);
    }
    // Numbers never reach the token lookup: "20000" gives the unknown marker, not the code of "+",
    // as does a value too large for long long.
    return kLoaderUnknownToken;
  }
  return codeOfToken(token).value_or(kLoaderUnknownToken);
}

std::vector<InstructionWord> codeFromTokenText(std::string_view text) {
  std::vector<InstructionWord> code;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    // Unknown tokens still take a slot, so later instructions keep their positions; trailing white
    // space adds none.
    if (i > start) code.push_back(textToCode(text.substr(start, i - start)));
  }
  return code;
}

}  // namespace brakmor::lang
