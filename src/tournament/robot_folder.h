#pragma once
// The file list of the set-up windows: the robot files of one folder, and finding a robot's
// file there by name. ".BKR" is matched in any letter case, the name exactly.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "tournament/setup.h"

namespace brakmor::tournament {

// The folder's robot files sorted by file name without regard to case (as the list shows
// them). Nothing when the folder cannot be read.
std::vector<std::filesystem::path> robotFilesIn(const std::filesystem::path& folder);

// The file "name.BKR" in `folder`, the extension in any case; ".BKR" itself wins over other
// spellings. Matched against the folder's entries, so a name holding a path never matches.
std::optional<std::filesystem::path> findRobotFile(const std::filesystem::path& folder, std::string_view name);

// Whether two paths name the same robot file; an empty path names none.
bool sameRobotFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Moving the file list to another folder empties the robot list: its names belong to the
// old folder.
void chooseFolder(TournamentSetup& setup, std::filesystem::path folder);
void chooseFolder(TestSetup& setup, std::filesystem::path folder);

}  // namespace brakmor::tournament
