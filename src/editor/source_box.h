#pragma once
// The editor's source box as its services see it: the text as Windows-1252 bytes (one byte
// per character, so offsets are the same as the window's character positions) and the
// selection. The window copies its text and selection in before a service and back after.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace brakmor::editor {

struct SourceBox {
  std::string text;
  std::size_t selectionStart = 0;   // the caret when nothing is selected
  std::size_t selectionLength = 0;

  std::string_view selected() const {
    const std::size_t start = std::min(selectionStart, text.size());
    return std::string_view(text).substr(start, std::min(selectionLength, text.size() - start));
  }
  std::size_t caret() const { return std::min(selectionStart + selectionLength, text.size()); }

  // Typing or pasting: the selection is replaced and the caret ends after the insertion.
  void replaceSelection(std::string_view inserted);
  void select(std::size_t start, std::size_t length) {
    selectionStart = std::min(start, text.size());
    selectionLength = std::min(length, text.size() - selectionStart);
  }
  void placeCaret(std::size_t at) { select(at, 0); }

  // One CR for every line break (CR LF and LF included), the selection kept on the same
  // characters, so that a window showing one character per line break has the same offsets.
  void normaliseLineBreaks();
};

}  // namespace brakmor::editor
