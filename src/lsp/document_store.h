#pragma once
// The open documents, as the editor last sent them: full and incremental changes, with
// positions in UTF-16 code units. Every document is bounded by kMaxDocumentSize, so memory
// is bounded by the number of open documents.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace brakmor::lsp {

inline constexpr std::size_t kMaxDocumentSize = std::size_t{16} << 20;

struct Position {
  std::size_t line = 0;
  std::size_t character = 0;  // UTF-16 code units
};

// A protocol Position; throws on a missing, mistyped or negative field.
Position positionFrom(const nlohmann::json& j);

struct Document {
  std::string uri;
  long long version = 0;
  std::string text;  // UTF-8, as the editor sent it
  std::vector<std::size_t> lineStarts;
  // A change made the text longer than kMaxDocumentSize: the text is dropped until the
  // editor sends the whole document again.
  bool overflowed = false;

  void setText(std::string utf8);
  // The byte offset of a position; past the end of its line (or of the text) it is the end.
  std::size_t offsetOf(Position p) const;
};

class DocumentStore {
 public:
  Document& open(const std::string& uri, long long version, std::string text);
  void close(const std::string& uri);
  Document* find(const std::string& uri);
  const std::map<std::string, Document>& all() const { return documents_; }

  // Applies didChange's contentChanges in order; throws std::invalid_argument on a change
  // it cannot read (the document then keeps the changes before it).
  static void applyChanges(Document& document, long long version, const nlohmann::json& changes);

 private:
  std::map<std::string, Document> documents_;
};

}  // namespace brakmor::lsp
