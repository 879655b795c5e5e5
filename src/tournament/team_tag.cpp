/*
 * Turns a folder of robots into a list of whole teams and words the messages for tags that cannot
 * be used. Each file's source text is split into tag fields; a file that proves to be a master is
 * entered through the caller's callback, then its servants are looked up in the same folder and
 * entered likewise. A refused member costs one team, while a bad tag or an absent servant ends the
 * walk with an empty list.
 */
#include "tournament/team_tag.h"

#include <algorithm>
#include <optional>

#include "robotfile/robot_file.h"
#include "tournament/robot_folder.h"

namespace brakmor::tournament {

namespace fs = std::filesystem;
using host::Answer;
using host::Buttons;
using host::Icon;

namespace {

// What both help texts teach about writing a tag.
std::string howToWriteTheTag() {
  std::string text = "The Team tag should be placed as the first line in the Master Robot and look like this:\r\t";
  text += R"(#!!Master\Name of first Servant\Name of second Servant\)";
  text += "\r\rCorrect: \t\t";
  text += R"(#!!Master\MyMember1\MyMember2\)";
  text += "\r\rIncorrect: \t";
  text += R"(#!!Master\MyMember1.BKR\MyMember2.BKR\)";
  text += "\rIncorrect: \t";
  text += R"(#!Master\MyMember1\MyMember2\)";
  text += "\rIncorrect: \t";
  text += R"(#!!Master\MyMember1\MyMember2)";
  return text;
}

std::string missingServantText(const std::string& master, const std::string& servant) {
  std::string text = "The master '";
  text += master;
  text += "' is missing its servant '";
  text += servant;
  text += "'.\rIn order to run a team tournament this must be corrected.";
  return text;
}

}  // namespace

bool TeamTag::namesSecondServant() const {
  // Only spaces count as blank: a tab makes this true, and canBeServantName then refuses the name
  // as a control character.
  return secondServant().find_first_not_of(' ') != std::string::npos;
}

TeamTag parseTeamTag(std::string_view sourceText) {
  sourceText = sourceText.substr(0, std::min(sourceText.size(), kTeamTagLength));
  TeamTag tag;
  // Stopping at three fields leaves later backslashes, common in source text, uncut in the last
  // one. "#!!Master\A\B\x\y" gives "#!!Master", "A", "B" and "x\y"; "#!!Master\A" gives just two
  // fields.
  while (tag.fields.size() < 3) {
    const auto cut = sourceText.find('\\');
    if (cut == std::string_view::npos) break;
    tag.fields.emplace_back(sourceText.substr(0, cut));
    sourceText.remove_prefix(cut + 1);
  }
  tag.fields.emplace_back(sourceText);
  return tag;
}

TeamTag readTeamTag(const fs::path& robotFile) {
  return parseTeamTag(robotfile::readRobotFile(robotFile).editorText());
}

bool canBeServantName(std::string_view name) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters,
    // so names with accented letters would be refused without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::string tagHelpText(std::string_view masterName) {
  std::string text = "Error with The master '";
  text += masterName;
  text += "'\rThis is most commonly caused that it's tags are not correctly written.\r";
  text += "Please check the robots Team Tag and try again.\r\r";
  text += howToWriteTheTag();
  return text;
}

std::string testTeamHelpText() {
  std::string text = "To choose a Team for testing, please click on the master of that Team.\r\rTo define a master:\r\r";
  text += howToWriteTheTag();
  return text;
}

bool addTeams(const fs::path& folder, std::vector<std::string>& list, host::Prompter& prompter,
              const EnterTeamMember& enter, const fs::path& except) {
  // Returns false so that a caller can report, empty the list and leave in one statement.
  const auto fail = [&](std::string text) {
    prompter.message({std::move(text), kTeamTagTitle, Buttons::Ok, Answer::Ok, Icon::Warning});
    list.clear();
    return false;
  };
  // The file of a servant named in the tag; reports and empties the list when there is none.
  std::optional<fs::path> servantFile;
  const auto findServant = [&](const std::string& master, const std::string& servant) {
    if (!canBeServantName(servant)) return fail(tagHelpText(master));
    servantFile = findRobotFile(folder, servant);
    if (!servantFile) return fail(missingServantText(master, servant));
    return true;
  };

  for (const fs::path& file : robotFilesIn(folder)) {
    if (sameRobotFile(file, except)) continue;
    const std::string master = robotfile::robotNameOf(file);
    TeamTag tag;
    // Whether a file is a master is known only after reading it, so an unreadable robot file ends
    // the walk even if it belongs to no team.
    try {
      tag = readTeamTag(file);
    } catch (const robotfile::RobotFileError&) {
      return fail(tagHelpText(master));
    }
    if (!tag.isMaster()) continue;

    // A refused member takes its whole team out of the list.
    const std::size_t teamStart = list.size();
    // The list grows only through `enter`, which must append to this same list; cutting back to
    // teamStart then removes just the members of the current team.
    const auto entered = [&](const fs::path& member, const std::string& name, PointsLimit limit) {
      if (enter(member, name, limit)) return true;
      list.resize(teamStart);
      return false;
    };

    if (!entered(file, master, PointsLimit::Robots)) continue;
    // Checked after the master is entered, so a refused master's tag is never complained about.
    if (tag.fields.size() < 3) return fail(tagHelpText(master));
    const std::string first = tag.firstServant();
    if (!findServant(master, first)) return false;
    // Copied because looking up a second servant overwrites servantFile.
    const fs::path firstFile = *servantFile;
    if (!entered(firstFile, first, PointsLimit::Servants)) continue;
    if (tag.namesSecondServant()) {
      const std::string second = tag.secondServant();
      if (!findServant(master, second)) return false;
      if (!entered(*servantFile, second, PointsLimit::Servants)) continue;
    } else if (!entered(firstFile, first, PointsLimit::Servants)) {
      continue;
    }
  }
  return true;
}

bool addTeamDirectory(TournamentSetup& setup, host::Prompter& prompter) {
  return addTeams(setup.folder, setup.robots, prompter,
                  [&](const fs::path& file, const std::string& name, PointsLimit limit) {
                    return admitRobot(setup, file, limit, prompter, name);
                  });
}

}  // namespace brakmor::tournament
