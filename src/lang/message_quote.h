#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brakmor::lang {

// Texts from robot files, records, shard parts and preferences files come from other players:
// a message quotes at most this many bytes of them, so a pasted blob cannot flood a message box.
inline constexpr std::size_t kQuotedBytes = 60;

// The first kQuotedBytes bytes of text, then "..." when it was longer.
std::string cutForMessage(std::string_view text);

// text cut as above, between double quotes, with quotes, backslashes and control characters
// escaped so that the message stays on one line and cannot be mistaken for our own words.
std::string quotedForMessage(std::string_view text);

}  // namespace brakmor::lang
