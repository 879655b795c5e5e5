#pragma once
// The program folder and the files the program keeps beside itself: miscdata/, Backups/,
// Macros/, the help pages. Resolved relative to the program's folder, which tests set.

#include <filesystem>

namespace brakmor::host {

class ProgramFolder {
 public:
  explicit ProgramFolder(std::filesystem::path root) : root_(std::move(root)) {}
  // The folder of the running program.
  static ProgramFolder ofRunningProgram();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path miscdata() const { return root_ / "miscdata"; }
  std::filesystem::path miscdata(const std::string& file) const { return miscdata() / file; }
  std::filesystem::path backups() const { return root_ / "Backups"; }
  std::filesystem::path macros() const { return root_ / "Macros"; }
  // The template every new robot starts from.
  std::filesystem::path robotTemplate() const { return miscdata("Standard.BKR"); }
  std::filesystem::path file(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

}  // namespace brakmor::host
