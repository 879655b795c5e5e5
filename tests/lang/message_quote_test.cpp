/*
 * Checks that quotedForMessage and quotedJsonForMessage keep a message short and on one line: long
 * text is cut, control bytes become hex escapes, and JSON arrays and objects are shown only by
 * their size.
 */
#include "lang/message_quote.h"

#include <gtest/gtest.h>

#include "lang/message_quote_json.h"

namespace brakmor::lang {
namespace {

// Built by append: GCC 12 warns falsely on "literal" + std::string&&.
std::string inQuotes(const std::string& text, const char* after = "") {
  // The dots of a cut text go after the closing quote, so they cannot be mistaken for part of the
  // text.
  return std::string(1, '"').append(text).append(1, '"').append(after);
}

TEST(MessageQuote, UntrustedTextIsCutEscapedAndKeptOnOneLine) {
  const std::string sixty(60, 'a');
  // The limit is 60 bytes. In the UTF-8 case 59 letters and a two-byte character make 61, so a cut
  // at 60 would leave half a character; the cut falls back to 59.
  const struct {
    const char* name;
    std::string text, quoted;
  } cases[] = {
      {"short", "Tank", "\"Tank\""},
      {"exactly the limit", sixty, inQuotes(sixty)},
      {"one byte over", sixty + "b", inQuotes(sixty, "...")},
      {"a megabyte", std::string(1 << 20, 'z'), inQuotes(std::string(60, 'z'), "...")},
      {"quotes and backslashes", R"(say "hi"\)", R"("say \"hi\"\\")"},
      {"line ends and controls", "a\r\nb\x1b[2J\x7f", R"("a\x0D\x0Ab\x1B[2J\x7F")"},
      {"a cut never splits a UTF-8 character", std::string(59, 'a') + "\xC3\xA9" + "tail",
       inQuotes(std::string(59, 'a'), "...")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quotedForMessage(c.text), c.quoted);
  }
}

TEST(MessageQuote, JsonValuesAreShownByKindAndSizeNotWhole) {
  const struct {
    const char* name;
    nlohmann::json value;
    std::string shown;
  } cases[] = {
      {"number", 12, "12"},
      {"negative number", -3.5, "-3.5"},
      {"null", nullptr, "null"},
      {"string", "pictures", "\"pictures\""},
      {"long string", std::string(5000, 'x'), inQuotes(std::string(60, 'x'), "...")},
      {"array", nlohmann::json::array({1, 2, 3}), "an array of 3 entries"},
      {"object", nlohmann::json{{"a", 1}}, "an object of 1 member"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quotedJsonForMessage(c.value), c.shown);
  }
  // Not in the table: copying a value this deep recurses as deep as the value.
  const auto deep = nlohmann::json::parse(std::string(100000, '[') + std::string(100000, ']'));
  // Only the outermost array is counted, and its single entry is the next array, hence the
  // singular word.
  EXPECT_EQ(quotedJsonForMessage(deep), "an array of 1 entry");
}

}  // namespace
}  // namespace brakmor::lang
