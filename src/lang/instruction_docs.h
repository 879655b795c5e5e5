#pragma once
// What each instruction and register means to a player: the texts an editor shows on hover
// and the help pages can be checked against. One entry per token of the instruction table;
// a test holds the two tables together. Codes, time costs and register uses are not repeated
// here: they come from the instruction table.

#include <span>
#include <string>
#include <string_view>

namespace brakmor::lang {

struct OperatorDoc {
  std::string_view token;
  std::string_view stack;  // "a b -> a+b": items before and after, the top at the right
  std::string_view text;   // what it does, and its energy cost where it has one
};

struct RegisterDoc {
  std::string_view token;
  std::string_view values;    // range and unit of what it reads or takes
  std::string_view text;      // what it is, and what a write costs
  std::string_view hardware;  // the Hardware Store item it needs; empty when none
};

std::span<const OperatorDoc> operatorDocs();
std::span<const RegisterDoc> registerDocs();

// Lookups by the token as the instruction table spells it ("AIM'", "STORE").
const OperatorDoc* findOperatorDoc(std::string_view token);
const RegisterDoc* findRegisterDoc(std::string_view token);

// The whole hover text of a token in Markdown: stack effect or uses, time, meaning, range,
// hardware. Empty when the token is neither an instruction nor a register.
std::string describeToken(std::string_view token);

}  // namespace brakmor::lang
