/*
 * Shortens text to kQuotedBytes bytes for a message, either raw or in double quotes with special
 * characters escaped.
 */
#include "lang/message_quote.h"

#include <cstdio>

namespace brakmor::lang {

std::string cutForMessage(std::string_view text) {
  if (text.size() <= kQuotedBytes) return std::string(text);
  return std::string(text.substr(0, kQuotedBytes)) + "...";
}

std::string quotedForMessage(std::string_view text) {
  const bool cut = text.size() > kQuotedBytes;
  if (cut) {
    // text[end] is the first byte dropped: a two-byte character at offsets 59 and 60 moves end
    // back to 59.
    std::size_t end = kQuotedBytes;
    // Never end inside a UTF-8 sequence: back off over its continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    // As a signed char, bytes from 0x80 up would compare below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  quoted += cut ? "\"..." : "\"";
  return quoted;
}

}  // namespace brakmor::lang
