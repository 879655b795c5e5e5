#include "ui/qt_prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>

namespace brakmor::ui {

namespace {

QMessageBox::StandardButton buttonOf(app::Answer a) {
  switch (a) {
    case app::Answer::Ok: return QMessageBox::Ok;
    case app::Answer::Cancel: return QMessageBox::Cancel;
    case app::Answer::Yes: return QMessageBox::Yes;
    case app::Answer::No: return QMessageBox::No;
    case app::Answer::Retry: return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons buttonsOf(app::Buttons b) {
  switch (b) {
    case app::Buttons::Ok: return QMessageBox::Ok;
    case app::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case app::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case app::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case app::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(app::Icon i) {
  switch (i) {
    case app::Icon::None: return QMessageBox::NoIcon;
    case app::Icon::Information: return QMessageBox::Information;
    case app::Icon::Question: return QMessageBox::Question;
    case app::Icon::Warning: return QMessageBox::Warning;
    case app::Icon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

app::Answer answerOf(int button, app::Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok: return app::Answer::Ok;
    case QMessageBox::Yes: return app::Answer::Yes;
    case QMessageBox::No: return app::Answer::No;
    case QMessageBox::Retry: return app::Answer::Retry;
    case QMessageBox::Cancel: return app::Answer::Cancel;
    default:
      // Closed by the window's close button: the answer that does least.
      if (buttons == app::Buttons::Ok) return app::Answer::Ok;
      if (buttons == app::Buttons::YesNo) return app::Answer::No;
      return app::Answer::Cancel;
  }
}

QString fromLocal(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

QString displayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

QStringList nameFilters(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  // A filter already in Qt's own form ("Text File (*.txt)") is shown as it is.
  if (!text.contains('|')) return text.isEmpty() ? QStringList() : QStringList{text};
  const QStringList parts = text.split('|', Qt::SkipEmptyParts);
  QStringList filters;
  // "Robots|*.BKR|All Files|*.*|": each description with its pattern, shown as written; the
  // dialog matches them without regard to letter case (see chooseFile).
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << QString("%1 (%2)").arg(parts[i], parts[i + 1]);
  return filters;
}

app::Answer QtPrompter::message(const app::MessageBox& box) {
  QMessageBox dialog(iconOf(box.icon), QString::fromStdString(box.title), displayText(box.text),
                     buttonsOf(box.buttons), parent_);
  dialog.setDefaultButton(buttonOf(box.defaultButton));
  dialog.setAccessibleName(QString::fromStdString(box.title));
  return answerOf(dialog.exec(), box.buttons);
}

std::optional<std::string> QtPrompter::input(const app::InputBox& box) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, QString::fromStdString(box.title), displayText(box.prompt),
                                             QLineEdit::Normal, QString::fromStdString(box.defaultValue), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<std::filesystem::path> QtPrompter::chooseFile(const app::FileDialog& d) {
  QFileDialog dialog(parent_, QString::fromStdString(d.title));
  // "*.BKR" finds robot.bkr too, as it does where robot files come from.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const QStringList filters = nameFilters(d.filter);
  dialog.setNameFilters(filters);
  // A name that already shows its pattern ("Text File (.txt)") needs no second one beside it.
  if (!filters.isEmpty() &&
      std::all_of(filters.begin(), filters.end(), [](const QString& f) { return f.indexOf('(') < f.lastIndexOf('('); }))
    dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setDirectory(d.folder.empty() ? lastFolder_ : fromLocal(d.folder));
  if (!d.fileName.empty()) dialog.selectFile(QString::fromStdString(d.fileName));
  switch (d.kind) {
    case app::FileDialog::Kind::Open:
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      break;
    case app::FileDialog::Kind::Save:
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QString::fromStdString(app::defaultSuffix(d)));
      // The program asks its own "Do you want to replace" question.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      break;
    case app::FileDialog::Kind::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastFolder_ = dialog.directory().absolutePath();
  return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

std::optional<std::int32_t> QtPrompter::chooseColour(std::int32_t initial) {
  const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(start, parent_, "Color");
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::int32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

}  // namespace brakmor::ui
