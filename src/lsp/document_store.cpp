/*
 * Keeps the text of the open documents and applies the editor's changes to it. Every new text goes
 * through setText, which also rebuilds the line starts, so the next change in a batch can turn its
 * positions into byte offsets of the current text. A text over the limit is dropped and flagged,
 * and partial changes are then ignored until a whole text arrives.
 */
#include "lsp/document_store.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "lang/windows1252.h"
#include "lsp/text_encoding.h"

namespace brakmor::lsp {

void Document::setText(std::string utf8) {
  // A text of exactly the limit is kept; one byte more drops it.
  overflowed = utf8.size() > kMaxDocumentSize;
  text = overflowed ? std::string() : std::move(utf8);
  lineStarts.assign(1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') lineStarts.push_back(i + 1);
  }
}

std::size_t Document::offsetOf(Position p) const {
  if (p.line >= lineStarts.size()) return text.size();
  std::size_t at = lineStarts[p.line];
  std::size_t units = 0;
  while (at < text.size() && text[at] != '\r' && text[at] != '\n') {
    std::size_t next = at;
    // Decodes on a copy of the offset, so `at` moves only once the character is known to fit. For
    // a character of two units at the line start, position 1 gives 2 > 1 and the result stays
    // before it.
    units += static_cast<std::size_t>(utf16Units(lang::nextUtf8(text, next)));
    if (units > p.character) break;  // inside a surrogate pair: before the character
    at = next;
  }
  return at;
}

Document& DocumentStore::open(const std::string& uri, long long version, std::string text) {
  // Opening a URI that is already open reuses its entry and replaces the text.
  Document& d = documents_[uri];
  d.uri = uri;
  d.version = version;
  d.setText(std::move(text));
  return d;
}

// Pointers and references to this document, as given by open and find, are invalid from here on.
void DocumentStore::close(const std::string& uri) { documents_.erase(uri); }

Document* DocumentStore::find(const std::string& uri) {
  const auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

Position positionFrom(const nlohmann::json& j) {
  const nlohmann::json& lineField = j.at("line");
  const nlohmann::json& characterField = j.at("character");
  // Checked before reading, because get would quietly turn a fraction such as 1.5 into a whole
  // number.
  if (!lineField.is_number_integer() || !characterField.is_number_integer())
    throw std::invalid_argument("a position's line and character are whole numbers");
  const auto line = lineField.get<long long>();
  const auto character = characterField.get<long long>();
  if (line < 0 || character < 0) throw std::invalid_argument("negative position");
  return {static_cast<std::size_t>(line), static_cast<std::size_t>(character)};
}

void DocumentStore::applyChanges(Document& d, long long version, const nlohmann::json& changes) {
  if (!changes.is_array()) throw std::invalid_argument("contentChanges is not an array");
  // Set before the changes are read, so the new version stays even if one of them throws.
  d.version = version;
  for (const nlohmann::json& change : changes) {
    std::string text = change.at("text").get<std::string>();
    // A change without a range is the whole text; setText also clears the overflow flag when it
    // fits.
    if (!change.contains("range")) {
      d.setText(std::move(text));
      continue;
    }
    if (d.overflowed) continue;  // nothing to apply a part to until the whole text comes again
    const nlohmann::json& range = change.at("range");
    std::size_t start = d.offsetOf(positionFrom(range.at("start")));
    std::size_t end = d.offsetOf(positionFrom(range.at("end")));
    if (start > end) std::swap(start, end);  // a reversed range still names one stretch
    // Measured before the new text is built, so an oversized result is never put together.
    if (d.text.size() - (end - start) + text.size() > kMaxDocumentSize) {
      d.text.clear();
      d.lineStarts.assign(1, 0);
      d.overflowed = true;
      continue;
    }
    std::string updated;
    updated.reserve(d.text.size() - (end - start) + text.size());
    // Replacing 2 to 4 of "ABCDEF" with "x" gives "AB" + "x" + "EF".
    updated.append(d.text, 0, start).append(text).append(d.text, end);
    d.setText(std::move(updated));
  }
}

}  // namespace brakmor::lsp
