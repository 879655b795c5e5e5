#include "app/startup.h"

namespace brakmor::app {

ArenaWindowStart startArenaWindow(const Preferences& preferences, ArenaSettings& settings) {
  ArenaWindowStart start;
  start.maximised = preferences.arenaMaximised();
  start.backgroundColour = preferences.backgroundColour();
  settings.applyPreferences();
  start.switchDisplay = settings.autoChangeResolution();
  return start;
}

std::optional<std::filesystem::path> robotArgument(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  std::erase(line, '"');
  if (line.empty()) return std::nullopt;
  return std::filesystem::path(line);
}

void arenaWindowResized(Preferences& preferences, WindowState state) {
  if (state == WindowState::Minimised) return;
  preferences.setArenaMaximised(state == WindowState::Maximised);
}

}  // namespace brakmor::app
