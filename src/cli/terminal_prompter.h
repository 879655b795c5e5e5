#pragma once
// The Prompter of unattended runs from the terminal: every message goes to the error
// stream, and questions are answered without waiting, as the command's options say.

#include <iosfwd>

#include "host/prompter.h"

namespace brakmor::cli {

class TerminalPrompter final : public host::Prompter {
 public:
  // `yesToAdmission`: a robot that breaks the rules competes anyway (otherwise it stays out).
  TerminalPrompter(std::ostream& out, bool yesToAdmission) : out_(out), yesToAdmission_(yesToAdmission) {}

  // Yes/No questions are answered Yes (run without the Winners' Circle, replace the results
  // file); Yes/No/Cancel questions (admission) Yes or No by the option; others their default.
  host::Answer message(const host::MessageBox& box) override;
  std::optional<std::string> input(const host::InputBox&) override { return std::nullopt; }
  std::optional<std::filesystem::path> chooseFile(const host::FileDialog&) override { return std::nullopt; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }

 private:
  std::ostream& out_;
  bool yesToAdmission_;
};

}  // namespace brakmor::cli
