/*
 * Turns raw key codes into speed modes and window targets by comparing them with the app layer's
 * key tables.
 */
#include "ui/game_keys.h"

#include "ui/qt_prompter.h"

namespace brakmor::ui {

std::optional<app::SpeedMode> speedModeKey(int key) {
  // Qt's codes for the digit keys are their characters.
  if (key < Qt::Key_0 || key > Qt::Key_9) return std::nullopt;
  return app::speedModeForKey(static_cast<char>(key));
}

std::optional<NextWindow> windowKey(int key) {
  // Only the first key of each table text is compared, and without its modifiers.
  for (const app::RobotWindowKey& k : app::kRobotWindowKeys)
    if (keySequence(k.key)[0].key() == key) return k.window;
  return std::nullopt;
}

QKeySequence keySequence(std::string_view text) { return QKeySequence(toQString(text)); }

}  // namespace brakmor::ui
