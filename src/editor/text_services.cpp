/*
 * Searches the source box without regard to letter case and counts the instructions in its
 * selection. Finder::find asks for a text, remembers it and passes it to selectNext; findNext
 * repeats that last step with the remembered text. Counting works on a copy of the selection in
 * stages: strip comments, turn separators into blanks, then weigh each token that is left.
 */
#include "editor/text_services.h"

#include <algorithm>

#include "lang/preprocess.h"

namespace brakmor::editor {

namespace {

constexpr char kCr = '\r';

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

bool zeroTime(std::string_view token) {
  static constexpr std::string_view kZeroTime[] = {"ICON0", "ICON1", "ICON2", "ICON3", "ICON4", "ICON5", "ICON6",
                                                   "ICON7", "ICON8", "ICON9", "SND0",  "SND1",  "SND2",  "SND3",
                                                   "SND4",  "SND5",  "SND6",  "SND7",  "SND8",  "SND9",  "DEBUG",
                                                   "DEBUGGER", "BEEP"};
  return std::find(std::begin(kZeroTime), std::end(kZeroTime), token) != std::end(kZeroTime);
}

}  // namespace

bool selectNext(SourceBox& box, const std::string& what) {
  if (what.empty()) return false;
  const std::string text = lang::toUpper1252(box.text);
  const std::string wanted = lang::toUpper1252(what);
  // With a selection at 3 of length 2 the search begins at 6. Near the end of the text the start
  // is cut to the text's size.
  const std::size_t from = std::min(box.selectionStart + box.selectionLength + 1, text.size());
  std::size_t at = text.find(wanted, from);
  // The second search covers the whole text again, so a lone match that is already selected is
  // found and selected once more.
  if (at == std::string::npos) at = text.find(wanted);
  if (at == std::string::npos) return false;
  box.select(at, wanted.size());
  return true;
}

void Finder::find(host::Prompter& prompter, SourceBox& box) {
  // No answer, or an empty one, leaves searchText_ alone, so Find Next still repeats the earlier
  // text.
  const auto answer = prompter.input({"Search for", "Find", trimmed(box.selected())});
  if (!answer || answer->empty()) return;
  searchText_ = *answer;
  selectNext(box, searchText_);
}

void Finder::findNext(SourceBox& box) const { selectNext(box, searchText_); }

int countInstructions(std::string_view selection) {
  std::string text(selection);
  // Line feeds become CR first, because a "#" comment below is ended by CR alone.
  std::replace(text.begin(), text.end(), '\n', kCr);
  // An unclosed "{" swallows the rest, as it does when compiling.
  text = lang::removeBraceComments(text);
  for (std::size_t hash; (hash = text.find('#')) != std::string::npos;) {
    const std::size_t cr = text.find(kCr, hash);
    text.erase(hash, cr == std::string::npos ? std::string::npos : cr - hash);  // the line break stays
  }
  for (char& c : text)
    if (c == ';' || c == ',' || c == '\t' || c == kCr) c = ' ';
  text = lang::toUpper1252(text);
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i == start) continue;
    const std::string_view token = std::string_view(text).substr(start, i - start);
    // Tokens are upper case by now, as the names in zeroTime need. In "loop: beep 5,6" LOOP: and
    // BEEP are skipped, while 5 and 6 add one each unless isShorthandRegister accepts them.
    if (token.find(':') != std::string_view::npos || zeroTime(token)) continue;
    count += lang::isShorthandRegister(token) ? 2 : 1;
  }
  return count;
}

void countSelectedInstructions(host::Prompter& prompter, const SourceBox& box) {
  prompter.message({std::to_string(countInstructions(box.selected())) +
                        " instructions highlighted.\r\r(Not counting zero-time-execution instructions, like "
                        "SNDx, ICONx, BEEP and DEBUG).",
                    "Count instructions", host::Buttons::Ok, host::Answer::Ok, host::Icon::Information});
}

}  // namespace brakmor::editor
