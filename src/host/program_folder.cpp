#include "host/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef BRAKMOR_DATA_FROM_BIN
#define BRAKMOR_DATA_FROM_BIN "../share/brakmor"
#endif

namespace brakmor::host {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> environmentOrHome(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  if (std::strcmp(name, "HOME") != 0) return std::nullopt;
  // A program started without HOME (a service, env -i) still has an account.
  if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) return std::string(account->pw_dir);
  return std::nullopt;
}

// A base directory as the XDG Base Directory rules read it: a relative or empty value is
// ignored in favour of the default under HOME.
fs::path baseDirectory(const std::function<std::optional<std::string>(const char*)>& environment, const char* variable,
                       const char* underHome) {
  if (const auto value = environment(variable); value && !value->empty() && fs::path(*value).is_absolute())
    return *value;
  const auto home = environment("HOME");
  return fs::path(home && !home->empty() ? *home : "/") / underHome;
}

bool isRobotFile(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return extension == ".BKR";
}

// The reason a folder cannot hold the program's files, after making it if it is missing.
std::optional<std::string> unusable(const fs::path& folder) {
  std::error_code ec;
  const auto status = fs::status(folder, ec);
  if (fs::exists(status) && !fs::is_directory(status)) return "it is a file, not a folder";
  if (!fs::exists(status) && !fs::create_directories(folder, ec) && ec) return ec.message();
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

// Copies the sample robots the first time the player's robots folder is made.
std::optional<std::string> seedRobots(const ProgramFolder& folder) {
  std::error_code ec;
  if (fs::exists(folder.robots(), ec) || ec) return std::nullopt;
  if (!fs::create_directory(folder.robots(), ec)) return ec.message();
  for (fs::directory_iterator it(folder.sampleRobots(), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !isRobotFile(it->path())) continue;
    fs::copy_file(it->path(), folder.robots() / it->path().filename(), fs::copy_options::skip_existing, ec);
    if (ec) return it->path().filename().string() + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace

ProgramFolder ProgramFolder::forProgramIn(const fs::path& programFolder,
                                          const std::function<std::optional<std::string>(const char*)>& environment) {
  std::error_code ec;
  const fs::path shared = (programFolder / BRAKMOR_DATA_FROM_BIN).lexically_normal();
  const bool installed = fs::is_directory(shared / "miscdata", ec);
  const fs::path data = installed ? shared : programFolder;
  if (fs::exists(programFolder / kKeepFilesHereMarker, ec)) return ProgramFolder(data);
  // A program beside its own data (the build tree, a folder of its own) keeps its files
  // there while it may write; an installed tree is never written to.
  if (!installed && access(programFolder.c_str(), W_OK) == 0) return ProgramFolder(data);
  return ProgramFolder(data, baseDirectory(environment, "XDG_CONFIG_HOME", ".config") / "brakmor",
                       baseDirectory(environment, "XDG_DATA_HOME", ".local/share") / "brakmor");
}

ProgramFolder ProgramFolder::ofRunningProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return forProgramIn(ec ? fs::current_path() : self.parent_path(), environmentOrHome);
}

std::optional<std::string> prepareUserFolders(const ProgramFolder& folder) {
  if (!folder.inUserFolders()) return std::nullopt;
  std::vector<std::string> problems;
  if (const auto why = unusable(folder.config()))
    problems.push_back("The preferences folder " + folder.config().string() + " cannot be used (" + *why +
                       "): the preferences are the defaults and last for this run only");
  if (const auto why = unusable(folder.root()))
    problems.push_back("The folder " + folder.root().string() + " cannot be used (" + *why +
                       "): robots, results and logs cannot be kept there");
  else if (const auto why = seedRobots(folder))
    problems.push_back("The sample robots could not be copied into " + folder.robots().string() + " (" + *why + ")");
  if (problems.empty()) return std::nullopt;
  std::string message;
  for (const std::string& problem : problems) message += (message.empty() ? "" : " ") + problem + ".";
  return message;
}

}  // namespace brakmor::host
