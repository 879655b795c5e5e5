// The Hardware Store window: clicking a value and a box changes points and class, and
// Allright saves into the robot file and the slot.

#include "ui/hardware_store_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "host/temp_program_folder.h"
#include "support/scripted_prompter.h"
#include "ui/clickable_label.h"

namespace brakmor::test {
namespace {

namespace fs = std::filesystem;

// Opens the hardware window on a copied robot and follows its points through two mouse clicks: 8
// at the start, 9 with energy 150, 10 once missiles are added, by which time the class has gone
// from Mortal to Titan. The window is given only the model, so the robot must be put in a slot and
// selected before the window is built. Widgets are found by accessible name or caption, and a
// missing one ends the test before it is clicked. Saving is checked twice, in the header read back
// from the file and in the energy the slot shows.
TEST(HardwareStoreWindow, ClicksChangeThePointsAndAllrightSaves) {
  TempProgramFolder program;
  ScriptedPrompter prompter;
  fs::create_directories(program.folder().miscdata());
  app::ArenaModel model(prompter, program.folder(), 1);
  const fs::path robot = program.folder().root() / "Mine.BKR";
  fs::copy_file(fs::path(BRAKMOR_ROBOTS_DIR) / "Spinner.BKR", robot);  // 100/100/25, speed 15, normal bullets: 8 points
  ASSERT_TRUE(model.slots().putRobot(1, robot));
  model.slots().nameLabelClicked(1);

  ui::HardwareStoreWindow window(model);
  ASSERT_TRUE(window.opened());
  window.show();
  EXPECT_EQ(window.points().text(), "8");
  EXPECT_EQ(window.hardwareClass().text(), "Mortal");
  const auto labelFor = [&](const QString& name) -> ui::ClickableLabel* {
    for (auto* l : window.findChildren<ui::ClickableLabel*>())
      if (l->accessibleName() == name) return l;
    return nullptr;
  };
  ui::ClickableLabel* energy150 = labelFor("Max Energy: 150");
  ASSERT_NE(energy150, nullptr);
  QTest::mouseClick(energy150, Qt::LeftButton);
  EXPECT_EQ(window.points().text(), "9");
  QCheckBox* missiles = nullptr;
  for (auto* box : window.findChildren<QCheckBox*>())
    if (box->text() == "Missiles") missiles = box;
  ASSERT_NE(missiles, nullptr);
  QTest::mouseClick(missiles, Qt::LeftButton);
  EXPECT_EQ(window.points().text(), "10");
  EXPECT_EQ(window.hardwareClass().text(), "Titan");
  window.allright();
  EXPECT_EQ(robotfile::readHeader(robot).hardware.energy, 150);
  EXPECT_EQ(robotfile::readHeader(robot).hardware.missiles, 1);
  EXPECT_EQ(model.slots().slot(1).energyShown, 150);
}

}  // namespace
}  // namespace brakmor::test
