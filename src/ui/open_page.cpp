/*
 * Hands a local page to the desktop's default program, and shows its path in a message box when
 * that does not work.
 */
#include "ui/open_page.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace brakmor::ui {

void openPage(const std::filesystem::path& page, QWidget* parent) {
  const QString path = QString::fromStdString(page.string());
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
  QMessageBox::information(parent, "Help", "No viewer for web pages was found. Open this page in a browser:\n" + path);
}

}  // namespace brakmor::ui
