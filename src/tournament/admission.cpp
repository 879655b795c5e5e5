/*
 * Decides whether a robot file may enter a tournament, and changes the rules when the player
 * prefers that to leaving the robot out. All of it works on one TournamentSetup: the rule classes,
 * option boxes and count boxes write the settings, and the admission check reads them. admitRobot
 * ties the parts together by checking the file, turning a breach into a question, applying the
 * chosen remedy through the ordinary option setters and checking again. The checks themselves
 * leave the setup alone, so a rule is relaxed only by an answer of Cancel. In the team layout,
 * single robots are neither added nor removed here, and whole directories go to addTeamDirectory.
 */
#include "tournament/admission.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>

#include "hardware/points.h"
#include "robotfile/robot_file.h"
#include "tournament/robot_folder.h"
#include "tournament/team_tag.h"
#include "vm/robot_numbers.h"

namespace brakmor::tournament {

namespace fs = std::filesystem;
using host::Answer;
using host::Buttons;
using host::Icon;

namespace {

// A number as the boxes take it: surrounding blanks allowed, nothing else around it.
std::optional<double> numberFrom(std::string_view text) {
  // Text of blanks only is not a number. Once one non-blank is found, find_last_not_of must
  // succeed too, so the length below cannot underflow: "  12 " gives first 2, last 3 and a length
  // of 2.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer must reach the end of the text, or "12x" would pass as 12. from_chars also
  // reads "inf" and "nan" as numbers, hence the test for a finite value.
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// 0 to 32767, rounded; nothing for any other text.
std::optional<std::int32_t> countFrom(std::string_view text) {
  const auto value = numberFrom(text);
  // The range is tested before rounding, so 32767.4 and -0.4 are refused although they would round
  // into range. What passes therefore fits a 16-bit setting.
  if (!value || *value < 0.0 || *value > 32767.0) return std::nullopt;
  return vm::roundHalfEven(*value);
}

void tell(host::Prompter& prompter, std::string text, std::string title = {}) {
  prompter.message({std::move(text), std::move(title), Buttons::Ok, Answer::Ok, Icon::None});
}

// The writable twin of pointsLimitText; both must map a limit to the same box, or a remedy would
// change another limit than the one checked.
std::string& limitText(TournamentSetup& setup, PointsLimit limit) {
  return limit == PointsLimit::Robots ? setup.allowedPoints : setup.servantPoints;
}

// --- The admission check -------------------------------------------------------------------

constexpr const char* kBroken = "The robot seems to be broken, and cannot be loaded.";
constexpr const char* kDisallowedValues = "The robot has disallowed hardware values.";
constexpr const char* kTooManyPoints = "The robot has has more hardwarepoints than the max hardwarepoints.";
constexpr const char* kUsesDrones = "The robot uses Drones. You've set them to be dissallowed.";
constexpr const char* kUsesLasers = "The robot uses Lasers. You've set them to be dissallowed.";

// The graded fields: the store offers their values dearest first, and the cheapest is worth
// no points.
constexpr std::array<std::int32_t hardware::HardwareSpec::*, 4> kGradedFields{
    &hardware::HardwareSpec::energy, &hardware::HardwareSpec::damage, &hardware::HardwareSpec::shield,
    &hardware::HardwareSpec::proSpeed};

AdmissionCheck breach(RuleBreach kind, const char* message) { return {kind, message}; }

// Counts the robot's points and tests the rules in rising order of precedence. A later breach
// overwrites an earlier one, so the order of the tests decides which question the player sees.
AdmissionCheck checkHardware(const hardware::HardwareSpec& hw, const TournamentSetup& setup, PointsLimit limit) {
  // This comes before everything else, so it also lifts the drone and laser rules, not just the
  // points.
  if (setup.noHardwareLimit) return {};

  int points = 0;
  bool offList = false;
  for (const auto field : kGradedFields) {
    const std::span<const std::int32_t> offered = hardware::offeredValues(field);
    const auto it = std::find(offered.begin(), offered.end(), hw.*field);
    if (it == offered.end())
      offList = true;
    else
      points += static_cast<int>(offered.end() - it) - 1;
  }
  // A value that is not offered has no worth in points, so the sum is incomplete and must not be
  // compared with a limit.
  if (offList) return breach(RuleBreach::DisallowedValues, kDisallowedValues);

  // Bullets add their own value, while each weapon below adds a single point when its flag is 1.
  points += hw.bullets;
  for (const std::int32_t weapon : {hw.missiles, hw.tacNukes, hw.hellbores, hw.mines, hw.stunners, hw.lasers, hw.probes})
    if (weapon == 1) ++points;
  if (hw.drones != 0) ++points;

  AdmissionCheck result;
  // The limit stays a double, so a box reading "9.5" admits 9 points and refuses 10. A robot
  // exactly at the limit passes.
  if (pointsLimitValue(pointsLimitText(setup, limit)) < points)
    result = breach(RuleBreach::TooManyPoints, kTooManyPoints);
  if (hw.drones != 0 && !setup.allowDrones) result = breach(RuleBreach::UsesDrones, kUsesDrones);
  if (hw.lasers == 1 && !setup.allowLasers) result = breach(RuleBreach::UsesLasers, kUsesLasers);
  return result;
}

// --- The question and its remedies ---------------------------------------------------------

enum class Remedy { None, NoHardwareLimit, LimitToMortal, LimitToTitan, AllowLasers, AllowDrones };

// The hint tells the player what Cancel will do and the remedy does it; the two must be kept in
// step.
struct Offer {
  std::string hint;
  Remedy remedy = Remedy::None;
};

// Picks the remedy for a breach. For points it is the next class limit up: a limit of 2, or text
// that counts as 0, leads to 9, and a limit of 9 leads to 23. Above 9 there is nothing to offer.
Offer offerFor(RuleBreach kind, double limit) {
  switch (kind) {
    case RuleBreach::DisallowedValues: return {"Press Cancel to disable hardware checking", Remedy::NoHardwareLimit};
    case RuleBreach::TooManyPoints:
      if (limit <= 2) return {"Press Cancel to change to Mortal", Remedy::LimitToMortal};
      if (limit <= 9) return {"Press Cancel to change to Titan", Remedy::LimitToTitan};
      return {};
    case RuleBreach::UsesLasers: return {"Press Cancel if you would like to allow lasers", Remedy::AllowLasers};
    case RuleBreach::UsesDrones: return {"Press Cancel if you would like to allow drones", Remedy::AllowDrones};
    case RuleBreach::None:
    case RuleBreach::Broken: break;
  }
  return {};
}

// Goes through the public setters so that each real remedy also marks the rules as Custom. The
// limit passed in must be the one the robot was checked against, since only that box is raised.
void apply(Remedy remedy, TournamentSetup& setup, PointsLimit limit) {
  switch (remedy) {
    case Remedy::NoHardwareLimit: setCustomOption(setup, CustomOption::NoHardwareLimit, true); break;
    case Remedy::LimitToMortal: setPointsLimit(setup, limit, "9"); break;
    case Remedy::LimitToTitan: setPointsLimit(setup, limit, "23"); break;
    case Remedy::AllowLasers: setCustomOption(setup, CustomOption::Lasers, true); break;
    case Remedy::AllowDrones: setCustomOption(setup, CustomOption::Drones, true); break;
    case Remedy::None: break;
  }
}

// Joins the broken rule and the hint into one text; the hint carries no full stop of its own
// because one is added here.
host::MessageBox question(const std::string& name, const AdmissionCheck& check, const std::string& hint) {
  std::string title = "The Robot ";
  title += name;
  title += " doesn't follow the choosen set of rules.";
  std::string text = check.ruleMessage;
  text += "\rDo you want to allow it to compete in the tournament anyway?\r\r(";
  text += hint;
  text += ".)";
  return {text, title, Buttons::YesNoCancel, Answer::Yes, Icon::Information};
}

}  // namespace

// --- Rule classes and custom options ------------------------------------------------------

// Limits are moved in as whole strings: g++ 12 warns falsely on assigning short literals.
void chooseRuleClass(TournamentSetup& setup, RuleClass chosen) {
  // Each class writes only the settings it has an opinion on and the others keep their values.
  // Titan and Team leave Winners' Circle as it was, and Australian keeps the limit text although
  // it is not applied while hardware is unlimited.
  switch (chosen) {
    case RuleClass::Mortal:
      setup.allowedPoints = std::string("9");
      setup.noHardwareLimit = false;
      setup.winnersCircle = true;
      setup.teamLayout = false;
      break;
    case RuleClass::Titan:
      setup.allowedPoints = std::string("23");
      setup.noHardwareLimit = false;
      setup.teamLayout = false;
      break;
    case RuleClass::LittleLeague:
      setup.allowedPoints = std::string("2");
      setup.noHardwareLimit = false;
      setup.winnersCircle = true;
      setup.teamLayout = false;
      break;
    case RuleClass::Australian:
      setup.noHardwareLimit = true;
      setup.winnersCircle = true;
      setup.teamLayout = false;
      break;
    case RuleClass::Team:
      setup.allowedPoints = std::string("12");
      setup.servantPoints = std::string("9");
      setup.noHardwareLimit = false;
      setup.teamLayout = true;
      setup.robots.clear();
      break;
    // Choosing Custom changes no setting; it only marks the present ones as the player's own.
    case RuleClass::Custom: break;
  }
  setup.ruleClass = chosen;
}

void setCustomOption(TournamentSetup& setup, CustomOption option, bool on) {
  switch (option) {
    case CustomOption::LegacyScoring: setup.legacyScoring = on; break;
    case CustomOption::MoveAndShoot: setup.allowMoveAndShoot = on; break;
    case CustomOption::Overloading: setup.allowOverload = on; break;
    case CustomOption::Lasers: setup.allowLasers = on; break;
    case CustomOption::Drones: setup.allowDrones = on; break;
    case CustomOption::NoHardwareLimit: setup.noHardwareLimit = on; break;
  }
  // Set even when the option already had this value, so touching an option is enough to leave the
  // named class.
  setup.ruleClass = RuleClass::Custom;
}

void setPointsLimit(TournamentSetup& setup, PointsLimit limit, std::string text) {
  // The text is stored unchecked and is read as a number only when a limit is needed.
  limitText(setup, limit) = std::move(text);
  setup.ruleClass = RuleClass::Custom;
}

const std::string& pointsLimitText(const TournamentSetup& setup, PointsLimit limit) {
  return limit == PointsLimit::Robots ? setup.allowedPoints : setup.servantPoints;
}

// Zero is the strictest reading: unreadable text tightens the limit instead of lifting it.
double pointsLimitValue(const std::string& text) { return numberFrom(text).value_or(0.0); }

// --- Count boxes -------------------------------------------------------------------------

std::optional<std::string> leaveCountBox(TournamentSetup& setup, CountBox box, std::string_view text,
                                         host::Prompter& prompter) {
  // A reference to the chosen setting lets the good path and the fallback below write to the same
  // place.
  std::int32_t& setting = box == CountBox::Duels ? setup.duels : setup.groups;
  if (const auto count = countFrom(text)) {
    setting = *count;
    return std::nullopt;
  }
  tell(prompter, "Robot must meet each other 0 to 32767 times.");
  // The setting is reset along with the returned text, so the box and the setup agree after a bad
  // entry.
  setting = box == CountBox::Duels ? 10 : 6;
  return std::to_string(setting);
}

std::optional<std::string> leaveCountBox(TestSetup& setup, CountBox box, std::string_view text,
                                         host::Prompter& prompter) {
  if (const auto count = countFrom(text)) {
    (box == CountBox::Duels ? setup.duels : setup.groups) = static_cast<std::int16_t>(*count);
    return std::nullopt;
  }
  tell(prompter, "Please insert a number between 0 and 32767");
  return "20";
}

// --- Admission ---------------------------------------------------------------------------

bool loadsOrIsReported(const fs::path& robotFile, host::Prompter& prompter) {
  try {
    // The contents are dropped, as only whether reading throws matters. Errors of other types pass
    // on to the caller.
    robotfile::readRobotFile(robotFile);
    return true;
  } catch (const robotfile::RobotFileError&) {
    tell(prompter, kBroken, robotFile.string());
    return false;
  }
}

// Reads the file anew at each call, so a second check after a remedy sees the file as it is on
// disk by then.
AdmissionCheck checkAdmission(const fs::path& robotFile, const TournamentSetup& setup, PointsLimit limit) {
  robotfile::RobotFileHeader header;
  try {
    // The reader refuses flag bytes above 1 along with every other malformed file.
    header = robotfile::readRobotFile(robotFile).header;
  } catch (const robotfile::RobotFileError&) {
    return breach(RuleBreach::Broken, kBroken);
  }
  return checkHardware(header.hardware, setup, limit);
}

// Repeats check, question and remedy until the robot is listed or turned away. A robot with lasers
// and too many points can be asked about twice: the first Cancel allows lasers, and the next check
// then reports the points. Remedies already applied stay in the setup even if the player finally
// answers No.
bool admitRobot(TournamentSetup& setup, const fs::path& robotFile, PointsLimit limit, host::Prompter& prompter,
                std::optional<std::string> listedName) {
  // Settled once before the loop, because listedName is moved from and must not be read again.
  const std::string name = listedName ? std::move(*listedName) : robotfile::robotNameOf(robotFile);
  for (;;) {
    const AdmissionCheck check = checkAdmission(robotFile, setup, limit);
    if (check.admitted()) {
      setup.robots.push_back(name);
      return true;
    }
    // No rule can be relaxed to make a broken file load, so this case ends here without a
    // question.
    if (check.breach == RuleBreach::Broken) {
      tell(prompter, check.ruleMessage, robotFile.string());
      return false;
    }
    // The limit is read again on each pass, since the remedy of the pass before may have raised
    // it. A robot of 15 points against a limit of 2 is offered 9 first and then 23.
    const Offer offer = offerFor(check.breach, pointsLimitValue(pointsLimitText(setup, limit)));
    switch (prompter.message(question(name, check, offer.hint))) {
      // Lists the robot without changing any rule, so the next robot with the same breach is asked
      // about again.
      case Answer::Yes: setup.robots.push_back(name); return true;
      case Answer::Cancel: apply(offer.remedy, setup, limit); break;  // then check again
      default: return false;
    }
  }
}

void addRobot(TournamentSetup& setup, const std::optional<std::string>& selectedFile, host::Prompter& prompter) {
  if (!selectedFile || setup.teamLayout) return;
  // The outcome is not needed here: admitRobot has already listed the robot or dealt with the
  // player.
  admitRobot(setup, setup.folder / *selectedFile, PointsLimit::Robots, prompter);
}

void removeListedRobot(TournamentSetup& setup, int row) {
  // The size is cast to int so that the comparison with the signed row is signed on both sides; a
  // negative row has been turned away just before.
  if (setup.teamLayout || row < 0 || row >= static_cast<int>(setup.robots.size())) return;
  setup.robots.erase(setup.robots.begin() + row);
}

void addDirectory(TournamentSetup& setup, host::Prompter& prompter) {
  if (setup.teamLayout) {
    addTeamDirectory(setup, prompter);
    return;
  }
  // The files share one setup, so a rule relaxed for one robot holds for those after it. Refusing
  // one robot does not stop the rest.
  for (const fs::path& file : robotFilesIn(setup.folder)) admitRobot(setup, file, PointsLimit::Robots, prompter);
}

}  // namespace brakmor::tournament
