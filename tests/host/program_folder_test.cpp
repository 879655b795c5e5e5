/*
 * Checks where a program folder reads and writes its files: beside the program, in an installed
 * share/brakmor tree, or in the user's own folders. Each test builds a real directory tree under a
 * temporary folder and answers environment lookups from a map instead of the process environment.
 * Choosing the paths comes first, and prepareUserFolders is a separate step whose effects are then
 * looked up on disk.
 */
#include "host/program_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "host/preferences.h"
#include "support/temp_folder.h"

namespace brakmor::host {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;
using test::TempFolder;
using test::writeBytes;

using Environment = std::map<std::string, std::string>;

// A name absent from the map gives nullopt, like an unset variable, while a name mapped to ""
// gives an empty string, so tests can set up both. The lookup holds the map by reference and is
// valid only during this call.
ProgramFolder folderFor(const fs::path& program, const Environment& environment) {
  return ProgramFolder::forProgramIn(program, [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
}

// An installed tree: bin/ with share/brakmor/ beside it holding the data.
struct InstalledTree {
  // Must stay the first member: bin and data are initialized from it, in the order of declaration.
  TempFolder temp;
  fs::path bin = temp.path("usr/bin");
  fs::path data = temp.path("usr/share/brakmor");
  InstalledTree() {
    fs::create_directories(bin);
    fs::create_directories(data / "miscdata");
    fs::create_directories(data / "robots");
    // The two spellings of the extension and the .txt beside them let the first-start test show
    // that case does not matter and that other files are not copied.
    writeBytes(data / "robots/Spinner.BKR", "spinner");
    writeBytes(data / "robots/Tank.bkr", "tank");
    writeBytes(data / "robots/Spinner.txt", "source");
  }
  // The three bases are different folders, so an expected path shows which variable it came from.
  // None of them is created here.
  Environment environment() const {
    return {
        {"HOME", temp.path("home")}, {"XDG_CONFIG_HOME", temp.path("config")}, {"XDG_DATA_HOME", temp.path("data")}};
  }
};

TEST(ProgramFolder, TheBuildTreeKeepsEverythingBesideTheProgram) {
  TempFolder program;
  fs::create_directories(program.path("miscdata"));
  // The variable points elsewhere to show that it is ignored while the files stay beside the
  // program.
  const ProgramFolder folder = folderFor(program.root(), {{"XDG_CONFIG_HOME", "/elsewhere"}});
  EXPECT_FALSE(folder.inUserFolders());
  EXPECT_EQ(folder.root(), program.root());
  EXPECT_EQ(folder.miscdata("Title.bmp"), program.path("miscdata/Title.bmp"));
  EXPECT_EQ(folder.preferences(kPreferencesFileName), program.path("miscdata/MainPrefs.cfg"));
  EXPECT_EQ(folder.page("Help.htm"), program.path("Help.htm"));
  // Nothing needs preparing outside the user folders: no message comes back and no robots folder
  // appears.
  EXPECT_EQ(prepareUserFolders(folder), std::nullopt);
  EXPECT_FALSE(fs::exists(program.path("robots")));
}

TEST(ProgramFolder, AnInstalledProgramReadsItsDataBesideBinAndWritesToTheUsersFolders) {
  InstalledTree tree;
  const ProgramFolder folder = folderFor(tree.bin, tree.environment());
  EXPECT_TRUE(folder.inUserFolders());
  EXPECT_EQ(folder.miscdata("Title.bmp"), tree.data / "miscdata/Title.bmp");
  EXPECT_EQ(folder.robotTemplate(), tree.data / "miscdata/Standard.BKR");
  EXPECT_EQ(folder.page("Tutorial.htm"), tree.data / "Tutorial.htm");
  // In the user's config folder the preferences lie directly under brakmor, whereas beside the
  // program they are in miscdata.
  EXPECT_EQ(folder.preferences("DraftPrefs.cfg"), tree.temp.path("config/brakmor/DraftPrefs.cfg"));
  EXPECT_EQ(folder.root(), tree.temp.path("data/brakmor"));
  EXPECT_EQ(folder.file("Tournament Results.txt"), tree.temp.path("data/brakmor/Tournament Results.txt"));
  EXPECT_EQ(folder.macros(), tree.temp.path("data/brakmor/Macros"));
}

TEST(ProgramFolder, UnsetOrRelativeBaseDirectoriesFallBackToHome) {
  InstalledTree tree;
  // The first case leaves both XDG variables unset; the second has an empty one and a relative
  // one. Both must give the same two paths under HOME.
  for (const Environment& environment :
       {Environment{{"HOME", tree.temp.path("home")}},
        Environment{{"HOME", tree.temp.path("home")}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "relative/data"}}}) {
    const ProgramFolder folder = folderFor(tree.bin, environment);
    EXPECT_EQ(folder.config(), tree.temp.path("home/.config/brakmor"));
    EXPECT_EQ(folder.root(), tree.temp.path("home/.local/share/brakmor"));
  }
}

TEST(ProgramFolder, TheMarkerFileKeepsAnInstalledProgramsFilesInItsDataFolder) {
  InstalledTree tree;
  // The marker goes into bin, next to the program, yet the folder it selects is share/brakmor,
  // where the data is.
  writeBytes(tree.bin / kKeepFilesHereMarker, "");
  const ProgramFolder folder = folderFor(tree.bin, tree.environment());
  EXPECT_FALSE(folder.inUserFolders());
  EXPECT_EQ(folder.root(), tree.data);
  EXPECT_EQ(folder.preferences(kPreferencesFileName), tree.data / "miscdata/MainPrefs.cfg");
}

TEST(ProgramFolder, AProgramFolderItMayNotWriteUsesTheUsersFolders) {
  // Taking away the write bit does not stop root, so the folder would still count as writable.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempFolder program;
  fs::create_directories(program.path("miscdata"));
  fs::permissions(program.root(), fs::perms::owner_write, fs::perm_options::remove);
  const ProgramFolder folder = folderFor(program.root(), {{"HOME", "/home/player"}});
  // Write permission comes back before the first expectation, because the temporary folder can't
  // be emptied without it. The choice was made in folderFor and does not change afterwards.
  fs::permissions(program.root(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(folder.inUserFolders());
  // Only written files move to the user's folders; the data is still read from beside the program.
  EXPECT_EQ(folder.miscdata("Gun.wav"), program.path("miscdata/Gun.wav"));
  EXPECT_EQ(folder.config(), fs::path("/home/player/.config/brakmor"));
}

TEST(ProgramFolder, TheFirstStartCopiesTheSampleRobotsWithoutReplacingThePlayers) {
  InstalledTree tree;
  const ProgramFolder folder = folderFor(tree.bin, tree.environment());
  // The data root exists before the first preparation, so its presence alone must not be taken as
  // a sign that the robots were already copied.
  fs::create_directories(folder.root());
  EXPECT_EQ(prepareUserFolders(folder), std::nullopt);
  EXPECT_TRUE(fs::is_directory(folder.config()));
  EXPECT_EQ(fileBytes(folder.robots() / "Spinner.BKR"), "spinner");
  EXPECT_EQ(fileBytes(folder.robots() / "Tank.bkr"), "tank");
  EXPECT_FALSE(fs::exists(folder.robots() / "Spinner.txt"));

  // The player's own changes stay: a robot rewritten, one deleted.
  writeBytes(folder.robots() / "Spinner.BKR", "mine");
  fs::remove(folder.robots() / "Tank.bkr");
  EXPECT_EQ(prepareUserFolders(folder), std::nullopt);
  EXPECT_EQ(fileBytes(folder.robots() / "Spinner.BKR"), "mine");
  // A copy that merely skipped existing files would keep the rewritten Spinner.BKR but bring this
  // one back.
  EXPECT_FALSE(fs::exists(folder.robots() / "Tank.bkr"));
}

// A file where a folder should be: one message naming it, the defaults for this run, and
// nothing written anywhere else.
TEST(ProgramFolder, AnUnusableUserFolderIsNamedAndThePreferencesStayDefaults) {
  InstalledTree tree;
  const ProgramFolder folder = folderFor(tree.bin, tree.environment());
  // The files take the place of the parents of both brakmor folders, so neither folder can be
  // created.
  writeBytes(tree.temp.path("config"), "not a folder");
  writeBytes(tree.temp.path("data"), "not a folder either");

  const auto message = prepareUserFolders(folder);
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("The preferences folder " + folder.config().string() + " cannot be used"), std::string::npos)
      << *message;
  EXPECT_NE(message->find("The folder " + folder.root().string() + " cannot be used"), std::string::npos) << *message;

  Preferences preferences(folder);
  EXPECT_FALSE(preferences.writable());
  EXPECT_EQ(preferences.speedMode(), 0);
  // Setting a value without a usable folder must neither touch the file in the way nor fall back
  // to the installed miscdata, as the next two checks show.
  preferences.setSpeedMode(4);
  EXPECT_EQ(fileBytes(tree.temp.path("config")), "not a folder");
  EXPECT_FALSE(fs::exists(tree.data / "miscdata" / kPreferencesFileName));

  // The folder given directly as a file is named as one.
  const ProgramFolder direct(tree.data, tree.temp.path("config"), tree.temp.path("elsewhere"));
  // Here the config folder itself is the file, not its parent as above, so the message can give
  // that as the reason.
  const auto said = prepareUserFolders(direct);
  ASSERT_TRUE(said);
  EXPECT_NE(said->find(tree.temp.path("config").string() + " cannot be used (it is a file, not a folder)"),
            std::string::npos)
      << *said;
}

}  // namespace
}  // namespace brakmor::host
