/*
 * Edits the source text in place: an insertion replaces the selection and leaves the caret behind
 * it, and CR LF pairs and lone LFs both become a single CR.
 */
#include "editor/source_box.h"

namespace brakmor::editor {

// Out of line: inlined with constant strings, g++ 12 warns falsely about the copy.
void SourceBox::replaceSelection(std::string_view inserted) {
  // A start beyond the text is pulled back to its end, since replace throws for one.
  const std::size_t start = std::min(selectionStart, text.size());
  text.replace(start, std::min(selectionLength, text.size() - start), inserted);
  selectionStart = start + inserted.size();
  selectionLength = 0;
}

void SourceBox::normaliseLineBreaks() {
  std::string out;
  out.reserve(text.size());
  std::size_t start = selectionStart, end = selectionStart + selectionLength;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') {
      if (i < start) --start;
      if (i < end) --end;
      continue;
    }
    out += text[i] == '\n' ? '\r' : text[i];
  }
  text = std::move(out);
  select(start, end - start);
}

}  // namespace brakmor::editor
