// The help pages as the game opens them from its program folder: every robot example in
// them compiles, the manual's tables name every instruction and register, and the pages
// stand on their own in any browser.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/compiler.h"
#include "lang/instruction_set.h"

namespace brakmor::lang {
namespace {

const char* const kPages[] = {"Help.htm", "Tutorial.htm"};

std::string readPage(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(BRAKMOR_HELP_DIR) / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int lineAt(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// The text a browser shows for `html` (no markup inside), or nothing when an ampersand
// starts no entity we write.
std::optional<std::string> unescape(std::string_view html) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] != '&') {
      out += html[i++];
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities) {
      if (html.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
  }
  return out;
}

struct Block {
  int line;          // in the page, where the block starts
  std::string html;  // between the opening and the closing tag
};

// Every `<open>` ... `</close>` stretch of the page, in order.
std::vector<Block> blocks(const std::string& page, std::string_view open, std::string_view close) {
  std::vector<Block> found;
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::size_t start = at + open.size();
    const std::size_t end = page.find(close, start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line " << lineAt(page, at) << ": " << open << " is never closed";
      break;
    }
    found.push_back({lineAt(page, at), page.substr(start, end - start)});
  }
  return found;
}

std::string firstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

class HelpPage : public testing::TestWithParam<const char*> {};

TEST_P(HelpPage, EveryRobotExampleCompiles) {
  const std::string page = readPage(GetParam());
  const std::vector<Block> examples = blocks(page, "<pre class=\"robot\">", "</pre>");
  EXPECT_FALSE(examples.empty()) << GetParam() << " shows no robot example";
  for (std::size_t n = 0; n < examples.size(); ++n) {
    const Block& example = examples[n];
    SCOPED_TRACE(std::string(GetParam()) + ", example " + std::to_string(n + 1) + " (line " +
                 std::to_string(example.line) + ")");
    // A raw "<" would be read by the browser as the start of a tag and the reader would
    // see something else than what compiles here.
    ASSERT_EQ(example.html.find('<'), std::string::npos) << "unescaped '<' in:\n" << example.html;
    const std::optional<std::string> source = unescape(example.html);
    ASSERT_TRUE(source) << "unknown entity in:\n" << example.html;

    const CompileResult result = CompileRobot(*source, CompileMode::Interactive);
    std::string messages;
    for (const Message& m : result.messages) messages += m.title + ": " + m.text + "\n";
    if (result.unknownToken)
      messages += "line " + std::to_string(result.unknownToken->line) + ", column " +
                  std::to_string(result.unknownToken->column) + " of the example\n";
    EXPECT_TRUE(result.ok && result.messages.empty())
        << "the example starting \"" << firstLine(*source) << "\" does not compile:\n"
        << messages;
  }
}

// Start and end tags of the elements that hold the page together, in nesting order.
TEST_P(HelpPage, MainElementsAreClosed) {
  const std::string page = readPage(GetParam());
  std::vector<std::string> open;
  std::vector<int> openedAt;
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    const bool closing = at + 1 < page.size() && page[at + 1] == '/';
    std::size_t nameStart = at + (closing ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (nameEnd < page.size() && std::isalnum(static_cast<unsigned char>(page[nameEnd]))) ++nameEnd;
    std::string name = page.substr(nameStart, nameEnd - nameStart);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "html" && name != "body" && name != "table" && name != "pre") continue;
    const int line = lineAt(page, at);
    if (!closing) {
      open.push_back(name);
      openedAt.push_back(line);
    } else if (open.empty() || open.back() != name) {
      ADD_FAILURE() << GetParam() << " line " << line << ": </" << name << "> closes "
                    << (open.empty() ? "nothing" : "<" + open.back() + "> of line " +
                                                       std::to_string(openedAt.back()));
      return;
    } else {
      open.pop_back();
      openedAt.pop_back();
    }
  }
  for (std::size_t i = 0; i < open.size(); ++i)
    ADD_FAILURE() << GetParam() << " line " << openedAt[i] << ": <" << open[i] << "> is never closed";
  EXPECT_NE(page.find("<html"), std::string::npos);
  EXPECT_NE(page.find("<body"), std::string::npos);
}

bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

// The pages open from a folder on disk, possibly without a network: UTF-8 as declared,
// nothing fetched, no scripts, and every link inside the pages leads somewhere.
TEST_P(HelpPage, StandsOnItsOwn) {
  const std::string page = readPage(GetParam());
  EXPECT_TRUE(validUtf8(page));
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  for (const char* forbidden : {"<script", "<link", "<img", "<iframe", "src=", "http:", "https:", "@import"})
    EXPECT_EQ(page.find(forbidden), std::string::npos) << GetParam() << " holds " << forbidden;

  for (const Block& link : blocks(page, "href=\"", "\"")) {
    SCOPED_TRACE(std::string(GetParam()) + " line " + std::to_string(link.line) + ": " + link.html);
    const std::size_t hash = link.html.find('#');
    const std::string file = link.html.substr(0, hash);
    const std::string target = file.empty() ? page : readPage(file);
    EXPECT_FALSE(target.empty()) << "links to a missing page";
    if (hash != std::string::npos) {
      EXPECT_NE(target.find("id=\"" + link.html.substr(hash + 1) + "\""), std::string::npos)
          << "links to a missing anchor";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPage, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

// The text inside every <code> element of the table with this id, as the reader sees it.
std::set<std::string> codesInTable(const std::string& page, const std::string& id) {
  std::set<std::string> codes;
  const std::vector<Block> tables = blocks(page, "<table id=\"" + id + "\">", "</table>");
  EXPECT_EQ(tables.size(), 1U) << "Help.htm has no single table " << id;
  for (const Block& table : tables)
    for (const Block& code : blocks(table.html, "<code>", "</code>"))
      if (const auto text = unescape(code.html)) codes.insert(*text);
  return codes;
}

TEST(HelpManual, NamesEveryInstructionAndRegisterInItsTable) {
  const std::string page = readPage("Help.htm");
  const std::set<std::string> instructions = codesInTable(page, "instruction-table");
  const std::set<std::string> registers = codesInTable(page, "register-table");
  for (const OperatorInfo& op : kOperators)
    EXPECT_TRUE(instructions.contains(std::string(op.token))) << op.token << " is missing from the instruction table";
  for (const RegisterInfo& reg : kRegisters)
    EXPECT_TRUE(registers.contains(std::string(reg.token))) << reg.token << " is missing from the register table";
}

}  // namespace
}  // namespace brakmor::lang
