#pragma once
// Syntax colouring of robot source, line by line: labels in blue, comments in green, code
// black. The window applies the spans as the player types (whatever the keyboard layout:
// the characters decide, not the keys).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/preferences.h"
#include "host/prompter.h"

namespace brakmor::editor {

enum class SourceColour { Code, Label, Comment };
// 0xRRGGBB of each colour.
std::uint32_t rgbOf(SourceColour colour);

struct ColourSpan {
  std::size_t start;
  std::size_t length;
  SourceColour colour;
  friend bool operator==(const ColourSpan&, const ColourSpan&) = default;
};

// The coloured stretches of one line (everything else is code). `depth` is the brace
// comment depth at the line's start and is left at its end, for the next line. A line that
// starts outside comments colours its text up to and including a ":" as a label and from a
// "#" to its end as a comment (a ":" after the "#" is no label); text from "{" to the
// matching "}" is comment.
std::vector<ColourSpan> colourLine(std::string_view line, int& depth);

// The loaded text made ready for colouring: CR LF becomes CR, and the text ends with a CR.
// (The old rich-text control also lost five characters here; nothing is deleted now.)
std::string normaliseForColouring(std::string_view text);

// The "Syntax Coloring" menu item: flips the preference and says when it takes effect.
// Returns the new check mark.
bool toggleSyntaxColoring(host::Prompter& prompter, host::Preferences& preferences);

}  // namespace brakmor::editor
