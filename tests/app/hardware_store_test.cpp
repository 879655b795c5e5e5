// The Hardware Store's model: points and class as choices change, the row pictures, the
// bullets and turret checks, Cancel and saving into the file and every slot that shows it.

#include "app/workshop/hardware_store.h"

#include <gtest/gtest.h>

#include "host/temp_program_folder.h"
#include "lang/compiler.h"
#include "support/scripted_prompter.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;
using hardware::HardwareSpec;

// A program folder with its robot slots and a scripted prompter. The slots are built from the two
// members above them, so they must stay declared last.
struct Store {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  app::RobotSlots slots{prompter, program.folder(), [] {}};

  // Writes a complete robot file from compiled source and returns its path. The reserved value and
  // the hit icon flag are set to something other than zero so that the saving test can tell
  // whether the store carries over header fields it does not edit.
  fs::path robot(const std::string& name, const HardwareSpec& hw, const std::string& source = "loop: sync loop jump") {
    const lang::CompileResult compiled = lang::CompileRobot(source, lang::CompileMode::Interactive);
    EXPECT_TRUE(compiled.ok);
    robotfile::RobotFile r;
    r.header.hardware = hw;
    r.header.reserved = 0x12345678;
    r.header.autoIcons.hit = true;
    r.machineCode.assign(compiled.words.begin(), compiled.words.end());
    r.sourceBytes = compiled.sourceToStore + "\r\n";
    const fs::path file = program.folder().root() / (name + ".BKR");
    robotfile::createRobotFile(file, r);
    return file;
  }
};

// Sets the five values the tests vary and leaves the rest at their defaults, among them turret 1,
// which the picture test counts on.
HardwareSpec fitted(int energy, int damage, int shield, int speed, int bullets) {
  HardwareSpec hw;
  hw.energy = energy;
  hw.damage = damage;
  hw.shield = shield;
  hw.proSpeed = speed;
  hw.bullets = bullets;
  return hw;
}

TEST(HardwareStore, PointsClassAndPicturesFollowTheChoices) {
  Store s;
  app::HardwareStore store(s.prompter, s.slots, s.robot("R", fitted(40, 30, 0, 5, 0)));
  ASSERT_TRUE(store.opened());
  const auto& rows = app::storeRows();
  EXPECT_EQ(store.pointsText(), "0");
  EXPECT_EQ(store.classText(), "Little Leaguer");
  EXPECT_EQ(store.rowPicture(rows[0]), "Control4#4.gif");
  EXPECT_EQ(store.rowPicture(rows[5]), "Control3#1.gif");  // turret 1, Line, is the top row

  // From bullets 0 to 2 the total rises by 2 and the class stays. Ticking missiles further down is
  // what moves the robot up to Mortal.
  store.choose(&HardwareSpec::bullets, 2);
  EXPECT_EQ(store.pointsText(), "2");
  EXPECT_EQ(store.classText(), "Little Leaguer");
  store.choose(&HardwareSpec::turret, 0);  // costs nothing
  EXPECT_EQ(store.pointsText(), "2");
  EXPECT_EQ(store.rowPicture(rows[5]), "Control3#3.gif");
  store.tick(&HardwareSpec::missiles, true);
  EXPECT_EQ(store.classText(), "Mortal");
  store.choose(&HardwareSpec::energy, 150);
  store.choose(&HardwareSpec::damage, 150);
  store.choose(&HardwareSpec::shield, 100);
  store.choose(&HardwareSpec::proSpeed, 50);
  for (const app::StoreBox& box : app::storeBoxes()) store.tick(box.field, true);
  EXPECT_EQ(store.pointsText(), "23");
  EXPECT_EQ(store.classText(), "Titan");
  EXPECT_EQ(store.rowPicture(rows[3]), "Control5#1.gif");

  // No row offers 120, so there is neither a price nor a picture for it. The class has nothing to
  // be worked out from and keeps its last value.
  store.choose(&HardwareSpec::energy, 120);  // between rows: "?" and the class shown before
  EXPECT_EQ(store.pointsText(), "?");
  EXPECT_EQ(store.classText(), "Titan");
  EXPECT_FALSE(store.rowPicture(rows[0]));
  // 200 gives 23 points again, now followed by a carriage return, two 0xA0 bytes and ">", and a
  // class of its own above Titan.
  store.choose(&HardwareSpec::energy, 200);
  EXPECT_EQ(store.pointsText(), "23\r\xa0\xa0>");
  EXPECT_EQ(store.classText(), "Australian Ruler");
}

TEST(HardwareStore, DronesAreIdleUnlessTheProgramNamesThem) {
  Store s;
  // The default program does not mention drones, so ticking the box stores 2 instead of 1. The box
  // still counts as ticked and costs its point. The second robot names drones in its source and
  // gets 1, and unticking returns it to 0.
  app::HardwareStore idle(s.prompter, s.slots, s.robot("Idle", fitted(40, 30, 0, 5, 0)));
  idle.tick(&HardwareSpec::drones, true);
  EXPECT_EQ(idle.hardware().drones, 2);
  EXPECT_TRUE(idle.ticked(&HardwareSpec::drones));
  EXPECT_EQ(idle.pointsText(), "1");
  app::HardwareStore busy(s.prompter, s.slots, s.robot("Busy", fitted(40, 30, 0, 5, 0), "1 drone' store"));
  busy.tick(&HardwareSpec::drones, true);
  EXPECT_EQ(busy.hardware().drones, 1);
  busy.tick(&HardwareSpec::drones, false);
  EXPECT_EQ(busy.hardware().drones, 0);
}

TEST(HardwareStore, BulletsAndTurretOutsideTheirRowsAreReplacedOnActivation) {
  Store s;
  // Bullets 5 and turret 7 match no row. Activation reports them in that order and sets both to 1,
  // so a second activation finds valid values and stays quiet.
  HardwareSpec hw = fitted(100, 100, 25, 10, 5);
  hw.turret = 7;
  app::HardwareStore store(s.prompter, s.slots, s.robot("Odd", hw));
  store.activated();
  EXPECT_EQ(s.prompter.texts(), (std::vector<std::string>{"Please rechoose the type of bullets your robot should use.",
                                                          "Please rechoose the turret shape your robot should use."}));
  EXPECT_EQ(s.prompter.messages[0].title, "Invalid settings for Bullets");
  EXPECT_EQ(s.prompter.messages[1].title, "Invalid settings for Turret");
  EXPECT_EQ(store.hardware().bullets, 1);
  EXPECT_EQ(store.hardware().turret, 1);
  store.activated();  // nothing more to say
  EXPECT_EQ(s.prompter.messages.size(), 2u);
}

TEST(HardwareStore, SavingWritesTheHeaderAndEverySlotOfTheFile) {
  struct Case {
    const char* what;
    // The question is whether to drop the changes, so No saves them and Yes discards them. Both
    // let the window close; the answer Cancel, tried at the end, keeps it open.
    std::optional<host::Answer> cancelAnswer;  // nothing: closed straight away
    bool saved;
  };
  for (const Case c : {Case{"close", std::nullopt, true}, Case{"Cancel, No", host::Answer::No, true},
                       Case{"Cancel, Yes", host::Answer::Yes, false}}) {
    SCOPED_TRACE(c.what);
    Store s;
    const fs::path file = s.robot("Twin", fitted(100, 100, 25, 10, 1));
    const fs::path other = s.robot("Other", fitted(100, 100, 25, 10, 1));
    // The edited file sits in slots 1 and 3, with a different robot of the same hardware between
    // them. Saving must update both copies and leave slot 2 alone, so slots have to be matched by
    // file and not by content.
    ASSERT_TRUE(s.slots.putRobot(1, file));
    ASSERT_TRUE(s.slots.putRobot(2, other));
    ASSERT_TRUE(s.slots.putRobot(3, file));
    const std::string before = fileBytes(file);
    app::HardwareStore store(s.prompter, s.slots, file);
    store.choose(&HardwareSpec::energy, 150);
    store.choose(&HardwareSpec::damage, 60);
    if (c.cancelAnswer) {
      s.prompter.answers = {*c.cancelAnswer};
      ASSERT_TRUE(store.cancel());
      EXPECT_EQ(s.prompter.messages.back().title, "Don't save changes?");
    }
    // cancel() only settles what happens to the changes; close() has to follow, and after Yes it
    // must leave the file byte for byte as it was.
    ASSERT_TRUE(store.close());
    if (!c.saved) {
      EXPECT_EQ(fileBytes(file), before);
      EXPECT_EQ(s.slots.slot(1).hardware.energy, 100);
      continue;
    }
    const robotfile::RobotFile stored = robotfile::readRobotFile(file);
    EXPECT_EQ(stored.header.hardware.energy, 150);
    EXPECT_EQ(stored.header.hardware.damage, 60);
    EXPECT_EQ(stored.header.reserved, 0x12345678);  // what the store does not edit stays
    EXPECT_TRUE(stored.header.autoIcons.hit);
    // From byte 27 on the file must be identical, so a save may touch the start of the header but
    // not the code or the source behind it.
    EXPECT_EQ(fileBytes(file).substr(27), before.substr(27));
    for (int k : {1, 3}) {
      EXPECT_EQ(s.slots.slot(k).hardware.energy, 150);
      // The slot keeps the energy and damage it shows apart from its hardware, so both must be
      // refreshed or the arena would go on showing the old values.
      EXPECT_EQ(s.slots.slot(k).energyShown, 150);
      EXPECT_EQ(s.slots.slot(k).damageShown, 60);
    }
    EXPECT_EQ(s.slots.slot(2).hardware.energy, 100);
  }
  Store s;
  app::HardwareStore store(s.prompter, s.slots, s.robot("Stay", fitted(100, 100, 25, 10, 1)));
  s.prompter.answers = {host::Answer::Cancel};
  EXPECT_FALSE(store.cancel());  // the window stays open
}

}  // namespace
}  // namespace brakmor::test
