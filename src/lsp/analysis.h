#pragma once
// One version of a document as the compiler sees it: Windows-1252 text, where its
// instructions, labels and comments lie, and the way back to the editor's positions.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "lang/source_map.h"
#include "lsp/document_store.h"

namespace brakmor::lsp {

struct LabelInfo {
  std::vector<std::size_t> definitions;  // indexes into map.pieces
  std::vector<std::size_t> references;
};

class Analysis {
 public:
  explicit Analysis(const Document& document);

  const Document& document() const { return *document_; }
  // Longer than the compiler's source limit: only the size is checked, nothing is mapped.
  bool tooLong() const { return tooLong_; }
  const std::string& text() const { return text_; }  // empty when tooLong()
  std::size_t sizeInBytes() const { return size_; }  // of the Windows-1252 text
  const std::vector<std::size_t>& outside1252() const { return outside_; }
  const lang::SourceMap& map() const { return map_; }
  const std::unordered_map<std::string, LabelInfo>& labels() const { return labels_; }

  Position positionOf(std::size_t offset) const;
  nlohmann::json rangeOf(lang::SourceRange range) const;
  std::size_t offsetOf(Position p) const;

  // The piece under a position (a token touching it on either side), if any.
  std::optional<std::size_t> pieceAt(Position p) const;
  // The label a piece defines or refers to.
  std::optional<std::string> labelOf(std::size_t piece) const;

 private:
  const Document* document_;
  bool tooLong_ = false;
  std::size_t size_ = 0;
  std::string text_;
  std::vector<std::uint32_t> utf16_;
  std::vector<std::size_t> lineStarts_;
  std::vector<std::size_t> outside_;
  lang::SourceMap map_;
  std::unordered_map<std::string, LabelInfo> labels_;
};

nlohmann::json toJson(Position p);

}  // namespace brakmor::lsp
