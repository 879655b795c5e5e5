#pragma once
// Colours robot source as it is typed: labels, "#" comments and "{ }" comments, decided by
// the characters themselves whatever the keyboard layout. The brace depth at the end of
// each line is carried to the next as the block state.

#include <QSyntaxHighlighter>

namespace brakmor::ui {

class SourceHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  void highlightBlock(const QString& text) override;
};

}  // namespace brakmor::ui
