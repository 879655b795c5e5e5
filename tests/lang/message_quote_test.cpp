#include "lang/message_quote.h"

#include <gtest/gtest.h>

#include "lang/message_quote_json.h"

namespace brakmor::lang {
namespace {

// Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "x" + std::string.
std::string quoted(const std::string& text, const char* end = "\"") {
  std::string s(1, '"');
  s += text;
  s += end;
  return s;
}

TEST(MessageQuote, UntrustedTextIsCutEscapedAndKeptOnOneLine) {
  const std::string sixty(60, 'a');
  const struct {
    const char* name;
    std::string text, quoted;
  } cases[] = {
      {"short", "Tank", "\"Tank\""},
      {"exactly the limit", sixty, quoted(sixty)},
      {"one byte over", sixty + "b", quoted(sixty, "\"...")},
      {"a megabyte", std::string(1 << 20, 'z'), quoted(std::string(60, 'z'), "\"...")},
      {"quotes and backslashes", R"(say "hi"\)", R"("say \"hi\"\\")"},
      {"line ends and controls", "a\r\nb\x1b[2J\x7f", R"("a\x0D\x0Ab\x1B[2J\x7F")"},
      {"a cut never splits a UTF-8 character", std::string(59, 'a') + "\xC3\xA9" + "tail",
       quoted(std::string(59, 'a'), "\"...")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quotedForMessage(c.text), c.quoted);
  }
}

TEST(MessageQuote, JsonValuesAreShownByKindAndSizeNotWhole) {
  const auto deep = nlohmann::json::parse(std::string(100000, '[') + std::string(100000, ']'));
  const struct {
    const char* name;
    nlohmann::json value;
    std::string shown;
  } cases[] = {
      {"number", 12, "12"},
      {"negative number", -3.5, "-3.5"},
      {"null", nullptr, "null"},
      {"string", "pictures", "\"pictures\""},
      {"long string", std::string(5000, 'x'), quoted(std::string(60, 'x'), "\"...")},
      {"array", nlohmann::json::array({1, 2, 3}), "an array of 3 entries"},
      {"object", nlohmann::json{{"a", 1}}, "an object of 1 member"},
      {"nested a hundred thousand deep", deep, "an array of 1 entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quotedJsonForMessage(c.value), c.shown);
  }
}

}  // namespace
}  // namespace brakmor::lang
