/*
 * Answers the program's message boxes at once with a fixed choice and prints what was asked and
 * chosen.
 */
#include "cli/terminal_prompter.h"

#include <ostream>

namespace brakmor::cli {
namespace {

const char* answerText(host::Answer a) {
  switch (a) {
    case host::Answer::Yes: return "Yes";
    case host::Answer::No: return "No";
    case host::Answer::Cancel: return "Cancel";
    case host::Answer::Retry: return "Retry";
    case host::Answer::Ok: return "OK";
  }
  // Reached only by a value outside the listed answers.
  return "OK";
}

// The program's texts break lines with CR; a terminal wants LF.
std::string terminalText(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace

host::Answer TerminalPrompter::message(const host::MessageBox& box) {
  // Starts from the box's default, which the two tests below replace for the question kinds they
  // know.
  host::Answer answer = box.defaultButton;
  if (box.buttons == host::Buttons::YesNo) answer = host::Answer::Yes;
  if (box.buttons == host::Buttons::YesNoCancel) answer = yesToAdmission_ ? host::Answer::Yes : host::Answer::No;
  out_ << box.title << ": " << terminalText(box.text);
  // With a lone OK button there was no choice to report.
  if (box.buttons != host::Buttons::Ok) out_ << " [" << answerText(answer) << "]";
  out_ << "\n";
  return answer;
}

}  // namespace brakmor::cli
