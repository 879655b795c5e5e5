#pragma once
// The rules of a tournament and who may enter it: the rule classes and custom options, the
// count boxes of both set-up windows, the admission check of a robot file, and admitting a
// robot through the question that lets the player let it in anyway or relax the rule.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/prompter.h"
#include "tournament/setup.h"

namespace brakmor::tournament {

// --- Rule classes and custom options ------------------------------------------------------

// Sets what the class sets (limits, No Hardware Points Limit, Winners' Circle, layout), then
// marks it chosen. The Team class empties the robot list: it holds solo robots no longer.
void chooseRuleClass(TournamentSetup& setup, RuleClass chosen);

enum class CustomOption { LegacyScoring, MoveAndShoot, Overloading, Lasers, Drones, NoHardwareLimit };

// Which limit box a robot is checked against: robots (masters in the Team class) or servants.
enum class PointsLimit { Robots, Servants };

// A change the player makes to a custom option or a limit box; each selects Custom.
void setCustomOption(TournamentSetup& setup, CustomOption option, bool on);
void setPointsLimit(TournamentSetup& setup, PointsLimit limit, std::string text);
const std::string& pointsLimitText(const TournamentSetup& setup, PointsLimit limit);
// Both limit boxes are locked while No Hardware Points Limit is checked.
inline bool pointsLimitsEditable(const TournamentSetup& setup) { return !setup.noHardwareLimit; }

// A limit box's text as a number. Text that is not a number allows no points at all (0), so
// every robot with hardware is asked about and the question offers a way out.
double pointsLimitValue(const std::string& text);

// --- Count boxes -------------------------------------------------------------------------

enum class CountBox { Duels, GroupRounds };

// Leaving a count box: a number from 0 to 32767 is rounded (halves to even) and stored.
// Anything else is reported; the result is then the text to put back into the box.
// Tournament window: the default (10 or 6) goes back into the box and the setting.
std::optional<std::string> leaveCountBox(TournamentSetup& setup, CountBox box, std::string_view text,
                                         host::Prompter& prompter);
// Test window: the box gets "20" again and the setting keeps its value until the box is left
// with a good number.
std::optional<std::string> leaveCountBox(TestSetup& setup, CountBox box, std::string_view text,
                                         host::Prompter& prompter);

// --- Admission ---------------------------------------------------------------------------

enum class RuleBreach { None, Broken, DisallowedValues, TooManyPoints, UsesDrones, UsesLasers };

struct AdmissionCheck {
  RuleBreach breach = RuleBreach::None;
  std::string ruleMessage;  // empty when the robot may enter
  bool admitted() const { return breach == RuleBreach::None; }
};

// True when the robot file reads; otherwise the player is told that it is broken, with the
// file's path as the title, and it is left out.
bool loadsOrIsReported(const std::filesystem::path& robotFile, host::Prompter& prompter);

// Checks a robot file against the rules and the given limit. A file that cannot be read as
// a robot file (a flag byte above 1, or anything malformed or missing) counts as broken.
// Of several broken rules the last one checked is reported: lasers over drones over points.
AdmissionCheck checkAdmission(const std::filesystem::path& robotFile, const TournamentSetup& setup,
                              PointsLimit limit);

// Adds the robot to the end of the list when it passes, or when the player lets it in at the
// question; Cancel applies the question's remedy (selecting Custom) and checks again. A broken
// file is reported and never listed. `listedName` defaults to the file name less its last
// four characters. True when the robot was listed.
bool admitRobot(TournamentSetup& setup, const std::filesystem::path& robotFile, PointsLimit limit,
                host::Prompter& prompter, std::optional<std::string> listedName = std::nullopt);

// "Add Robot": admits the selected file of the folder; nothing without a selection or while
// the team layout shows (teams come in whole by "Add Directory" only).
void addRobot(TournamentSetup& setup, const std::optional<std::string>& selectedFile, host::Prompter& prompter);

// "Add Directory": every robot file of the folder in list order; whole teams in the team
// layout.
void addDirectory(TournamentSetup& setup, host::Prompter& prompter);

// "Remove Robot" (or a double-click in the list): the robot listed at `row`. Nothing in the
// team layout, where teams leave whole, nor for a row that lists none.
void removeListedRobot(TournamentSetup& setup, int row);
// "Remove All".
inline void removeAllRobots(TournamentSetup& setup) { setup.robots.clear(); }

}  // namespace brakmor::tournament
