/*
 * Shows each host request as a modal Qt dialog and turns what the player did back into the host's
 * own types. The helpers translate a request's fields, then exec() or a static Qt call blocks
 * until the dialog closes; a dismissed input, file or colour dialog comes back as nullopt. The
 * dialogs open over parent_, and chooseFile() keeps lastFolder_ so that the next request without a
 * folder starts where the last accepted one ended.
 */
#include "ui/qt_prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>

namespace brakmor::ui {

namespace {

// Must agree with buttonsOf() on which Qt button stands for which answer, since the default button
// is looked up here; answerOf() is the way back.
QMessageBox::StandardButton buttonOf(host::Answer a) {
  switch (a) {
    case host::Answer::Ok: return QMessageBox::Ok;
    case host::Answer::Cancel: return QMessageBox::Cancel;
    case host::Answer::Yes: return QMessageBox::Yes;
    case host::Answer::No: return QMessageBox::No;
    case host::Answer::Retry: return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons buttonsOf(host::Buttons b) {
  switch (b) {
    case host::Buttons::Ok: return QMessageBox::Ok;
    case host::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case host::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case host::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case host::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(host::Icon i) {
  switch (i) {
    case host::Icon::None: return QMessageBox::NoIcon;
    case host::Icon::Information: return QMessageBox::Information;
    case host::Icon::Question: return QMessageBox::Question;
    case host::Icon::Warning: return QMessageBox::Warning;
    case host::Icon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// `button` is the value exec() returned, the StandardButton that was pressed.
host::Answer answerOf(int button, host::Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok: return host::Answer::Ok;
    case QMessageBox::Yes: return host::Answer::Yes;
    case QMessageBox::No: return host::Answer::No;
    case QMessageBox::Retry: return host::Answer::Retry;
    case QMessageBox::Cancel: return host::Answer::Cancel;
    default:
      // Closed by the window's close button: the answer that does least.
      if (buttons == host::Buttons::Ok) return host::Answer::Ok;
      if (buttons == host::Buttons::YesNo) return host::Answer::No;
      return host::Answer::Cancel;
  }
}

QString fromLocal(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

QString displayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  // CR LF goes first: were lone CRs replaced before it, each pair would become two line breaks.
  // "a\r\nb\rc" ends as three lines.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

QStringList nameFilters(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  // A filter already in Qt's own form ("Text File (*.txt)") is shown as it is.
  if (!text.contains('|')) return text.isEmpty() ? QStringList() : QStringList{text};
  // Empty parts are dropped, so a closing bar adds none: "Robots|*.BKR|All Files|*.*|" splits into
  // four.
  const QStringList parts = text.split('|', Qt::SkipEmptyParts);
  // Two parts make one filter, here "Robots (*.BKR)" and "All Files (*.*)"; a last description
  // without a pattern is passed over.
  QStringList filters;
  // "Robots|*.BKR|All Files|*.*|": each description with its pattern, shown as written; the
  // dialog matches them without regard to letter case (see chooseFile).
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << QString("%1 (%2)").arg(parts[i], parts[i + 1]);
  return filters;
}

host::Answer QtPrompter::message(const host::MessageBox& box) {
  QMessageBox dialog(iconOf(box.icon), QString::fromStdString(box.title), displayText(box.text),
                     buttonsOf(box.buttons), parent_);
  // The buttons went in with the constructor, so the default one is there to be found.
  dialog.setDefaultButton(buttonOf(box.defaultButton));
  dialog.setAccessibleName(QString::fromStdString(box.title));
  return answerOf(dialog.exec(), box.buttons);
}

std::optional<std::string> QtPrompter::input(const host::InputBox& box) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, QString::fromStdString(box.title), displayText(box.prompt),
                                             QLineEdit::Normal, QString::fromStdString(box.defaultValue), &ok);
  // OK with an empty text is still an answer; only `ok` tells it from Cancel.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<std::filesystem::path> QtPrompter::chooseFile(const host::FileDialog& d) {
  QFileDialog dialog(parent_, QString::fromStdString(d.title));
  // "*.BKR" finds robot.bkr too, as it does where robot files come from.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const QStringList filters = nameFilters(d.filter);
  // The patterns are hidden below only when every filter has two opening brackets: "Text File
  // (.txt) (*.txt)" has them at 10 and 17, while "Robots (*.BKR)" has just one, at 7, and keeps
  // its pattern in sight.
  dialog.setNameFilters(filters);
  // A name that already shows its pattern ("Text File (.txt)") needs no second one beside it.
  if (!filters.isEmpty() &&
      std::all_of(filters.begin(), filters.end(), [](const QString& f) { return f.indexOf('(') < f.lastIndexOf('('); }))
    dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Set before selectFile(), which looks for a bare name in the current folder.
  dialog.setDirectory(d.folder.empty() ? lastFolder_ : fromLocal(d.folder));
  if (!d.fileName.empty()) dialog.selectFile(QString::fromStdString(d.fileName));
  switch (d.kind) {
    case host::FileDialog::Kind::Open:
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      break;
    case host::FileDialog::Kind::Save:
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // Qt adds this to a typed name without an extension, so the path returned below already
      // carries it.
      dialog.setDefaultSuffix(QString::fromStdString(host::defaultSuffix(d)));
      // The program asks its own "Do you want to replace" question.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      break;
    case host::FileDialog::Kind::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Reached only after an accepted choice; a cancelled dialog leaves the remembered folder alone.
  lastFolder_ = dialog.directory().absolutePath();
  return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

std::optional<std::int32_t> QtPrompter::chooseColour(std::int32_t initial) {
  // Red is in the lowest byte, then green, then blue: 0x336699 is red 0x99, green 0x66 and blue
  // 0x33. Bits above the third byte are ignored, and come back as zero.
  const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(start, parent_, "Color");
  // Cancel gives an invalid colour, which is how it differs from choosing black.
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::int32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

}  // namespace brakmor::ui
