#pragma once
// Teams: a master names its two servants in a tag at the very start of its source text,
// "#!!Master\First Servant\Second Servant\". A folder of robots becomes a list of whole teams,
// three entries each: master, first servant, second servant (or the first one again).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/prompter.h"
#include "tournament/admission.h"
#include "tournament/setup.h"

namespace brakmor::tournament {

inline constexpr const char* kTeamTagTitle = "Can't run Team Tournament";

// Only this much of the source text is looked at.
inline constexpr std::size_t kTeamTagLength = 765;

struct TeamTag {
  // The text split at backslashes into at most four fields; the fourth holds the rest.
  std::vector<std::string> fields;

  bool isMaster() const { return !fields.empty() && fields[0] == "#!!Master"; }
  // Fields 2 and 3; empty when the tag has no such field.
  std::string firstServant() const { return fields.size() > 1 ? fields[1] : std::string(); }
  std::string secondServant() const { return fields.size() > 2 ? fields[2] : std::string(); }
  // A second servant field that is empty or only blanks means the first servant plays twice.
  bool namesSecondServant() const;
};

TeamTag parseTeamTag(std::string_view sourceText);
// The tag of a robot file's source text. Throws robotfile::RobotFileError when the file
// cannot be read as a robot file.
TeamTag readTeamTag(const std::filesystem::path& robotFile);

// A servant is a robot file in the master's own folder: a name that is empty, holds a path
// separator or "..", or holds control characters (a tag without its closing backslash runs
// into the next line) cannot name one.
bool canBeServantName(std::string_view name);

// The warning shown when a master's tag cannot be used.
std::string tagHelpText(std::string_view masterName);
// The help of the test window when a robot that is not a master is chosen as a team.
std::string testTeamHelpText();

// Puts one team member into the list, or not (the player refused it); true when listed.
using EnterTeamMember =
    std::function<bool(const std::filesystem::path& file, const std::string& listedName, PointsLimit limit)>;

// Every master of the folder in list order (but `except`), followed by its servants, each
// entered through `enter`. A member that is not entered drops its whole team, so the list
// keeps whole teams of three. A tag that cannot be read or used, or a missing servant file,
// is reported and empties the whole list; false then.
bool addTeams(const std::filesystem::path& folder, std::vector<std::string>& list, host::Prompter& prompter,
              const EnterTeamMember& enter, const std::filesystem::path& except = {});

// "Add Directory" in the team layout: masters checked against the masters' limit, servants
// against the servants' limit, each through the admission question.
bool addTeamDirectory(TournamentSetup& setup, host::Prompter& prompter);

}  // namespace brakmor::tournament
