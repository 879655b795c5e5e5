/*
 * Turns short programs into robots and runs them in a real battle under test control. The battle
 * reports prints, stops and debugger halts to a recording observer, which stores each one and
 * replies from a queue the test fills beforehand. The free helpers at the end wrap this for tests
 * that need only a final stack or a first error.
 */
#include "support/robot_test.h"

#include <gtest/gtest.h>

#include "lang/compiler.h"
#include "robotfile/robot_file.h"

namespace brakmor::test {

vm::RobotEntry robotFromTokens(std::string_view program, hardware::HardwareSpec hw) {
  vm::RobotEntry entry;
  entry.code = lang::codeFromTokenText(program);
  // A spec equal to the default one counts as not given and gets a processor speed of 50; changing
  // any field keeps the caller's values as they are.
  if (hw == hardware::HardwareSpec{}) hw.proSpeed = 50;
  entry.hardware = hw;
  entry.name = "Robot";
  return entry;
}

std::filesystem::path writeRobot(const std::filesystem::path& folder, const std::string& name,
                                 const std::string& source) {
  const lang::CompileResult compiled = lang::CompileRobot(source, lang::CompileMode::Interactive);
  // A failed compile is reported but does not stop here, so a file is still written and its path
  // returned.
  EXPECT_TRUE(compiled.ok) << source;
  robotfile::RobotFile robot;
  robot.machineCode.assign(compiled.words.begin(), compiled.words.end());
  robot.sourceBytes = compiled.sourceToStore + "\r\n";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (name + ".BKR");
  robotfile::createRobotFile(file, robot);
  return file;
}

std::vector<vm::RobotEntry> idleRobots(int n, std::vector<int> teams) {
  std::vector<vm::RobotEntry> robots(n, robotFromTokens(kIdle));
  // The list may be shorter than n, and the remaining robots keep their default team; it must not
  // be longer, as it indexes the robots directly.
  for (std::size_t i = 0; i < teams.size(); ++i) robots[i].team = teams[i];
  return robots;
}

vm::PrintAnswer RecordingObserver::printValue(int, std::int32_t value) {
  printed.push_back(value);
  // With no answer queued the battle simply goes on.
  if (printAnswers.empty()) return vm::PrintAnswer::Continue;
  const vm::PrintAnswer a = printAnswers.front();
  printAnswers.pop_front();
  return a;
}

vm::ErrorAnswer RecordingObserver::robotStopped(const vm::RobotStop& stop) {
  const std::string message = vm::runtimeErrorMessage(stop.errorNumber, stop.wordAtIp, stop.token);
  // The message is built first because the alert text is made from it.
  stops.push_back({stop.robot, stop.errorNumber, stop.ip, stop.chronon, stop.position, message,
                   vm::bugAlertText(stop, message)});
  if (errorAnswers.empty()) return vm::ErrorAnswer::Continue;
  const vm::ErrorAnswer a = errorAnswers.front();
  errorAnswers.pop_front();
  return a;
}

vm::DebugChoice RecordingObserver::debuggerStopped(const vm::DebugStop& stop) {
  debugStops.push_back(
      {stop.battle.chronon, stop.ip, stop.position, vm::debugStateLines(stop), vm::debugInterruptLines(stop)});
  // Unlike the other two callbacks, an empty queue here means a single step.
  if (debugAnswers.empty()) return vm::DebugChoice::Step;
  const vm::DebugChoice a = debugAnswers.front();
  debugAnswers.pop_front();
  return a;
}

vm::BattleSettings attendedSettings() {
  vm::BattleSettings s;
  s.display = true;
  s.soundsOn = true;
  s.unattended = false;
  return s;
}

TestBattle::TestBattle(std::vector<vm::RobotEntry> robots, vm::BattleSettings settings,
                       std::uint64_t seed)
    : settings_(settings), random_(seed) {
  battle_ = std::make_unique<arena::Battle>(robots, settings_, kept, random_, observer);
  // The state exists only once the battle has been built, so the observer is linked afterwards.
  observer.battle = &battle_->state();
}

void TestBattle::run(int chronons) {
  // Ends early when the battle is finished or a chronon returns anything but Continue; a count of
  // zero or less does nothing.
  for (int i = 0; i < chronons && !battle_->finished(); ++i)
    if (battle_->runChronon() != vm::TurnEnd::Continue) break;
}

std::vector<std::int32_t> TestBattle::stack(int k) {
  const vm::RobotState& r = robot(k);
  // Slot 0 is skipped and sp is the number of values: with sp at 3 the result is slots 1 to 3,
  // lowest first, and with sp at 0 it is empty.
  return {r.stack.begin() + 1, r.stack.begin() + 1 + r.sp};
}

void TestBattle::place(int k, int x, int y) { vm::placeRobot(robot(k), x, y); }

void TestBattle::spreadOut() {
  // Robots are numbered from 1, so they stand in a row at x 40, 80, 120 and so on.
  for (int k = 1; k <= state().robotCount; ++k) place(k, 40 * k, 150);
}

void TestBattle::fallAt(int k, int chronon, int hitBy) {
  // Advances only the difference: from chronon 3 to 10 it runs 7. The damage is then zeroed
  // between chronons, and one more lets the battle act on it.
  run(chronon - state().chronon);
  robot(k).damage = 0;
  robot(k).lastHitBy = hitBy;
  run(1);
}

arena::BattleResult TestBattle::finish() { return battle_->finish(battle_->run()); }

std::vector<std::int32_t> stackAfter(std::string_view program, int chronons) {
  TestBattle t({robotFromTokens(program)});
  t.run(chronons);
  return t.stack(1);
}

std::string errorOf(std::string_view program, int chronons) {
  TestBattle t({robotFromTokens(program)});
  t.run(chronons);
  // Only the first stop is returned; an empty text means that no robot was stopped.
  return t.observer.stops.empty() ? "" : t.observer.stops.front().message;
}

}  // namespace brakmor::test
