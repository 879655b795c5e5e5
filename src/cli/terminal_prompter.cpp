#include "cli/terminal_prompter.h"

#include <ostream>

namespace brakmor::cli {
namespace {

const char* answerText(app::Answer a) {
  switch (a) {
    case app::Answer::Yes: return "Yes";
    case app::Answer::No: return "No";
    case app::Answer::Cancel: return "Cancel";
    case app::Answer::Retry: return "Retry";
    case app::Answer::Ok: return "OK";
  }
  return "OK";
}

// The program's texts break lines with CR; a terminal wants LF.
std::string terminalText(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace

app::Answer TerminalPrompter::message(const app::MessageBox& box) {
  app::Answer answer = box.defaultButton;
  if (box.buttons == app::Buttons::YesNo) answer = app::Answer::Yes;
  if (box.buttons == app::Buttons::YesNoCancel) answer = yesToAdmission_ ? app::Answer::Yes : app::Answer::No;
  out_ << box.title << ": " << terminalText(box.text);
  if (box.buttons != app::Buttons::Ok) out_ << " [" << answerText(answer) << "]";
  out_ << "\n";
  return answer;
}

}  // namespace brakmor::cli
