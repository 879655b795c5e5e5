#pragma once
// Find, Find Next and Count Instructions of the editor's Edit menu, and what Print proposes.

#include <optional>
#include <string>

#include "editor/source_box.h"
#include "host/prompter.h"

namespace brakmor::editor {

class Finder {
 public:
  // "Find": asks for the text (proposing the trimmed selection), then searches.
  void find(host::Prompter& prompter, SourceBox& box);
  // "Find Next": the remembered text again; nothing before the first Find.
  void findNext(SourceBox& box) const;
  const std::string& searchText() const { return searchText_; }

 private:
  std::string searchText_;
};

// Selects the next occurrence of `what`, letter case ignored as everywhere in robot
// source, starting one character after the end of the selection and wrapping to the
// start. False (and the selection unchanged) when there is none.
bool selectNext(SourceBox& box, const std::string& what);

// The instructions in `text` that take time: labels and the zero-time instructions do not
// count, a shorthand register counts twice. Any text can be counted (an unclosed "{"
// hides the rest, as when compiling), so the old "error while counting" never arises.
int countInstructions(std::string_view text);

// "Print": what the printer dialog proposes. With a selection it prints the selection
// unless the player chooses otherwise; without one, the whole text.
enum class PrintRange { All, Selection };
inline PrintRange defaultPrintRange(const SourceBox& box) {
  return box.selected().empty() ? PrintRange::All : PrintRange::Selection;
}

// "Count Instructions" over the selection, with its message.
void countSelectedInstructions(host::Prompter& prompter, const SourceBox& box);

}  // namespace brakmor::editor
