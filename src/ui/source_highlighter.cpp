#include "ui/source_highlighter.h"

#include "editor/syntax_colouring.h"

namespace brakmor::ui {

void SourceHighlighter::highlightBlock(const QString& text) {
  int depth = std::max(previousBlockState(), 0);
  // Every character the colouring looks at is ASCII, so Latin-1 keeps the positions.
  const QByteArray line = text.toLatin1();
  for (const editor::ColourSpan& span : editor::colourLine(std::string_view(line.data(), static_cast<std::size_t>(line.size())), depth)) {
    const std::uint32_t rgb = editor::rgbOf(span.colour);
    setFormat(static_cast<int>(span.start), static_cast<int>(span.length), QColor::fromRgb(rgb));
  }
  setCurrentBlockState(depth);
}

}  // namespace brakmor::ui
