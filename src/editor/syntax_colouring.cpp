#include "editor/syntax_colouring.h"

namespace brakmor::editor {

std::uint32_t rgbOf(SourceColour colour) {
  switch (colour) {
    case SourceColour::Label: return 0x001996;    // (0, 25, 150)
    case SourceColour::Comment: return 0x008C46;  // (0, 140, 70)
    case SourceColour::Code: break;
  }
  return 0x000000;
}

std::vector<ColourSpan> colourLine(std::string_view line, int& depth) {
  std::vector<SourceColour> colours(line.size(), SourceColour::Code);
  if (depth == 0) {
    // A ":" inside a "#" comment is prose, not a label: the code before it stays black.
    const auto hash = line.find('#');
    if (const auto colon = line.substr(0, hash).find(':'); colon != std::string_view::npos)
      for (std::size_t i = 0; i <= colon; ++i) colours[i] = SourceColour::Label;
    if (hash != std::string_view::npos)
      for (std::size_t i = hash; i < line.size(); ++i) colours[i] = SourceColour::Comment;
  }
  // Brace comments last: they may run across lines and hide labels and "#" inside them.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '{') ++depth;
    if (depth > 0) colours[i] = SourceColour::Comment;
    if (line[i] == '}' && depth > 0) --depth;
  }
  std::vector<ColourSpan> spans;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t j = i;
    while (j < line.size() && colours[j] == colours[i]) ++j;
    if (colours[i] != SourceColour::Code) spans.push_back({i, j - i, colours[i]});
    i = j;
  }
  return spans;
}

bool toggleSyntaxColoring(host::Prompter& prompter, host::Preferences& preferences) {
  const bool on = !preferences.syntaxColoring();
  preferences.setSyntaxColoring(on);
  prompter.message({"This change takes effect the next time the Drafting Board is loaded.\r"
                    "(To do this, first close this message, then press F1, then F2.)",
                    "Syntax Coloring", host::Buttons::Ok, host::Answer::Ok, host::Icon::Information});
  if (on)
    prompter.message({"Syntax Coloring is currently in beta stage.", "Syntax Coloring", host::Buttons::Ok, host::Answer::Ok,
                      host::Icon::Information});
  return on;
}

std::string normaliseForColouring(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  // A text that already ends with its CR keeps one: closing takes one CR off again, so
  // every opening would otherwise leave the source a line longer.
  if (out.empty() || out.back() != '\r') out += '\r';
  return out;
}

}  // namespace brakmor::editor
