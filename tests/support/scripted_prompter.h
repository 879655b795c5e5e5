#pragma once
// A Prompter that records every question and answers from queues set up by the test. A
// question with no answer queued fails the test (and is answered with the box's default).

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "host/prompter.h"

namespace brakmor::test {

class ScriptedPrompter : public host::Prompter {
 public:
  std::vector<host::MessageBox> messages;
  std::vector<host::InputBox> inputs;
  std::vector<host::FileDialog> dialogs;

  std::deque<host::Answer> answers;
  std::deque<std::optional<std::string>> typed;
  std::deque<std::optional<std::filesystem::path>> chosen;
  std::deque<std::optional<std::int32_t>> colours;
  // Called while a message box is open, before it is answered: what goes on meanwhile.
  std::function<void(const host::MessageBox&)> whileAsking;

  host::Answer message(const host::MessageBox& box) override {
    messages.push_back(box);
    if (whileAsking) whileAsking(box);
    if (box.buttons == host::Buttons::Ok && answers.empty()) return host::Answer::Ok;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << box.title << ": " << box.text;
      return box.defaultButton;
    }
    const host::Answer a = answers.front();
    answers.pop_front();
    return a;
  }

  std::optional<std::string> input(const host::InputBox& box) override {
    inputs.push_back(box);
    if (typed.empty()) {
      ADD_FAILURE() << "unexpected input box: " << box.title << ": " << box.prompt;
      return std::nullopt;
    }
    auto a = typed.front();
    typed.pop_front();
    return a;
  }

  std::optional<std::filesystem::path> chooseFile(const host::FileDialog& dialog) override {
    dialogs.push_back(dialog);
    if (chosen.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << dialog.title;
      return std::nullopt;
    }
    auto a = chosen.front();
    chosen.pop_front();
    return a;
  }

  std::optional<std::int32_t> chooseColour(std::int32_t) override {
    if (colours.empty()) {
      ADD_FAILURE() << "unexpected colour dialog";
      return std::nullopt;
    }
    auto a = colours.front();
    colours.pop_front();
    return a;
  }

  // The texts of the message boxes shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
  }
};

}  // namespace brakmor::test
