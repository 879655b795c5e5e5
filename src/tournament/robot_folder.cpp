/*
 * Lists a folder's robot files, finds one by name and compares robot paths, reading the disk anew
 * on each call. The search by name goes through the same sorted list the windows show, so both
 * accept the same files. Folder errors come back as error codes and do not throw.
 */
#include "tournament/robot_folder.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace brakmor::tournament {

namespace fs = std::filesystem;

namespace {

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool hasRobotExtension(std::string_view fileName) {
  constexpr std::string_view kExtension = ".bkr";
  // Refuses a file called just ".bkr", which has no name before the extension.
  if (fileName.size() <= kExtension.size()) return false;
  const std::string_view tail = fileName.substr(fileName.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) { return lower(a) == b; });
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                 [](char x, char y) { return lower(x) < lower(y); });
  const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                    [](char x, char y) { return lower(x) < lower(y); });
  return less || (!greater && a < b);  // names differing only in case keep a fixed order
}

}  // namespace

std::vector<fs::path> robotFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // An error while reading ends the loop and keeps the files found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && hasRobotExtension(it->path().filename().string()))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return lessIgnoringCase(a.filename().string(), b.filename().string());
  });
  return files;
}

std::optional<fs::path> findRobotFile(const fs::path& folder, std::string_view name) {
  std::optional<fs::path> found;
  for (const fs::path& file : robotFilesIn(folder)) {
    const std::string fileName = file.filename().string();
    // Each listed file ends in the four-character extension, so length and prefix settle the
    // match.
    if (fileName.size() != name.size() + 4 || fileName.compare(0, name.size(), name) != 0) continue;
    // Other spellings wait in `found`, so ".BKR" wins wherever it sorts.
    if (fileName.ends_with(".BKR")) return file;
    if (!found) found = file;
  }
  return found;
}

bool sameRobotFile(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  // Settles equal paths without the disk, even for missing files; equivalent then catches links,
  // and its errors count as different.
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

void chooseFolder(TournamentSetup& setup, fs::path folder) {
  setup.folder = std::move(folder);
  setup.robots.clear();
}

void chooseFolder(TestSetup& setup, fs::path folder) {
  setup.folder = std::move(folder);
  setup.opponents.clear();
}

}  // namespace brakmor::tournament
