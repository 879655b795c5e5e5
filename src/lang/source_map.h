#pragma once
// Where each instruction and label of a robot's source lies in the text. The compiler works
// on a token list without positions; tools that point into the text (the language server,
// its diagnostics) use this map, built from the same comment masking as LocateInstruction
// and the same token rules as the preprocessor.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lang/preprocess.h"

namespace brakmor::lang {

enum class PieceKind : std::uint8_t { Instruction, LabelDefinition };

struct SourcePiece {
  SourceRange range;  // first to last byte; a token joined across a "#" comment spans it
  std::string text;   // upper case, as the preprocessor splits it
  PieceKind kind = PieceKind::Instruction;
  int instruction = 0;  // the first instruction it compiles to, or the number a label defines
  int covers = 0;       // instructions it compiles to: 0 for a label, 2 for a bare register
};

struct SourceMap {
  std::vector<SourcePiece> pieces;
  std::vector<SourceRange> comments;  // sorted, overlapping stretches merged
  int instructionCount = 0;           // without the final END
};

SourceMap mapSource(std::string_view source);

// A label definition's name: its text without the colons.
std::string labelName(std::string_view definition);

}  // namespace brakmor::lang
