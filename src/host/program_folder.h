#pragma once
// The program folder and the files the program keeps: the read-only data (miscdata/, the
// help pages, the sample robots), the preferences files, and the player's own files
// (robots, results, logs, Macros/, Backups/, records/).
//
// In the build tree, or in any folder the program can write to, all three are one folder
// beside the program, as they always were. An installed program reads its data from
// ../share/brakmor beside bin/ and writes nothing there: preferences go to
// $XDG_CONFIG_HOME/brakmor, the player's files to $XDG_DATA_HOME/brakmor. A file named
// kKeepFilesHereMarker beside the program keeps everything in the data folder instead.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brakmor::host {

inline constexpr const char* kKeepFilesHereMarker = "brakmor-keep-files-here";

class ProgramFolder {
 public:
  // Everything in one folder: the build tree, a writable or marked folder, tests.
  explicit ProgramFolder(std::filesystem::path root)
      : data_(root), config_(root / "miscdata"), user_(std::move(root)) {}
  // An installed program: data read from one place, preferences and the player's files
  // written to the others.
  ProgramFolder(std::filesystem::path data, std::filesystem::path config, std::filesystem::path user)
      : data_(std::move(data)), config_(std::move(config)), user_(std::move(user)), apart_(true) {}

  // The folder of the running program, laid out as described above.
  static ProgramFolder ofRunningProgram();
  // The same decision for a program in `programFolder`, with the environment read through
  // `environment` (nothing for an unset variable).
  static ProgramFolder forProgramIn(const std::filesystem::path& programFolder,
                                    const std::function<std::optional<std::string>(const char*)>& environment);

  // The player's folder: where "To Brakmor Folder" leads, results files and logs go.
  const std::filesystem::path& root() const { return user_; }
  // Read-only: the data the program comes with.
  const std::filesystem::path& data() const { return data_; }
  std::filesystem::path miscdata() const { return data_ / "miscdata"; }
  std::filesystem::path miscdata(const std::string& file) const { return miscdata() / file; }
  // The template every new robot starts from.
  std::filesystem::path robotTemplate() const { return miscdata("Standard.BKR"); }
  // The help pages and other documents that come with the program.
  std::filesystem::path page(const std::string& name) const { return data_ / name; }
  // The sample robots that come with the program.
  std::filesystem::path sampleRobots() const { return data_ / "robots"; }

  // The folder of the preferences files, and one of them.
  const std::filesystem::path& config() const { return config_; }
  std::filesystem::path preferences(const std::string& file) const { return config_ / file; }

  // The player's files.
  std::filesystem::path backups() const { return user_ / "Backups"; }
  std::filesystem::path macros() const { return user_ / "Macros"; }
  std::filesystem::path robots() const { return user_ / "robots"; }
  // The battles the game window keeps ("Keep every battle record").
  std::filesystem::path battleRecords() const { return user_ / "records"; }
  std::filesystem::path file(const std::string& name) const { return user_ / name; }

  // True when the preferences and the player's files live in the user's folders, apart
  // from the program's data.
  bool inUserFolders() const { return apart_; }

 private:
  std::filesystem::path data_;
  std::filesystem::path config_;
  std::filesystem::path user_;
  bool apart_ = false;
};

// Makes the user's folders of an installed program, and on the first start (no robots/
// folder yet) copies the sample robots into robots/, never over a player's file. Nothing
// to do for a program that keeps its files in one folder. Returns one message naming
// every folder that cannot be used, or nothing when all is well; the program then runs
// with its defaults and keeps nothing of that folder's.
std::optional<std::string> prepareUserFolders(const ProgramFolder& folder);

}  // namespace brakmor::host
