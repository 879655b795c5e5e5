/*
 * Works out how the arena window opens, which robot files the command line names and which window
 * state is remembered. The functions share no state; what they learn goes back to the caller or
 * into the settings and preferences passed in.
 */
#include "app/startup.h"

#include <cctype>

namespace brakmor::app {

ArenaWindowStart startArenaWindow(const host::Preferences& preferences, ArenaSettings& settings) {
  ArenaWindowStart start;
  start.maximised = preferences.arenaMaximised();
  start.backgroundColour = preferences.backgroundColour();
  settings.applyPreferences();
  start.switchDisplay = preferences.autoChangeResolution();
  return start;
}

std::optional<std::filesystem::path> robotArgument(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  // Quotes go after joining, so arguments made up only of quotes count as none.
  std::erase(line, '"');
  if (line.empty()) return std::nullopt;
  return std::filesystem::path(line);
}

std::vector<std::filesystem::path> robotArguments(const std::vector<std::string>& arguments) {
  const auto one = robotArgument(arguments);
  if (!one) return {};
  std::error_code ec;
  // The upper-casing lets ".bkr" pass, and the error_code overload turns a failed file query into
  // false instead of an exception.
  const auto isRobotFile = [&ec](const std::filesystem::path& p) {
    std::string extension = p.extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".BKR" && std::filesystem::is_regular_file(p, ec);
  };
  // An existing joined path wins: "My" and "Robot.BKR" are one robot if "My Robot.BKR" exists.
  if (arguments.size() < 2 || std::filesystem::exists(*one, ec)) return {*one};
  std::vector<std::filesystem::path> robots;
  for (const std::string& a : arguments) {
    const auto robot = robotArgument({a});
    // A single argument that is no robot file drops the whole list, not just itself.
    if (!robot || !isRobotFile(*robot)) return {*one};
    robots.push_back(*robot);
  }
  if (robots.size() > 6) robots.resize(6);
  return robots;
}

void arenaWindowResized(host::Preferences& preferences, WindowState state) {
  if (state == WindowState::Minimised) return;
  preferences.setArenaMaximised(state == WindowState::Maximised);
}

}  // namespace brakmor::app
