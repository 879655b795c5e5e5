#pragma once
// The program's questions as real dialogs: message boxes with the exact title, text,
// buttons, default button and icon, input boxes, file dialogs and the colour dialog.

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "host/prompter.h"

namespace brakmor::ui {

class QtPrompter : public host::Prompter {
 public:
  // Dialogs open over `parent` (which may change as windows come and go).
  void setParent(QWidget* parent) { parent_ = parent; }

  host::Answer message(const host::MessageBox& box) override;
  std::optional<std::string> input(const host::InputBox& box) override;
  std::optional<std::filesystem::path> chooseFile(const host::FileDialog& dialog) override;
  std::optional<std::int32_t> chooseColour(std::int32_t initial) override;

 private:
  QPointer<QWidget> parent_;
  QString lastFolder_;
};

// The model's table texts (UTF-8 views) as Qt strings.
inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's texts separate lines with CR (and sometimes LF or CR LF); Qt wants LF.
QString displayText(const std::string& text);
// "Robots|*.BKR|All Files|*.*|" as a Qt filter list, matched without regard to case.
QStringList nameFilters(const std::string& filter);

}  // namespace brakmor::ui
