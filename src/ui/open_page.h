#pragma once
// Opens one of the help pages in the system's viewer.

#include <QWidget>
#include <filesystem>

namespace brakmor::ui {

// When the system has no viewer for it, the player is told where the page is instead.
void openPage(const std::filesystem::path& page, QWidget* parent);

}  // namespace brakmor::ui
