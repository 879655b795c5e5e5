// Interrupts: conditions, latching, the queue, entering handlers, RTI chaining and the
// interrupt instructions.

#include "vm/interrupts.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/robot_test.h"
#include "vm/processor.h"
#include "vm/registers.h"

namespace brakmor::test {
namespace {

using Stack = std::vector<std::int32_t>;
namespace op = lang::op;

// Machine code from pieces placed at given instruction numbers, NOP in between.
vm::RobotEntry codeAt(std::initializer_list<std::pair<int, const char*>> pieces) {
  // The code starts empty and grows piece by piece, so pieces must be given in rising order of
  // their instruction numbers.
  vm::RobotEntry entry = robotFromTokens("");
  for (const auto& [at, tokens] : pieces) {
    // Without this check the resize below would silently cut off the end of the previous piece.
    if (entry.code.size() > static_cast<std::size_t>(at)) throw std::logic_error("pieces overlap");
    entry.code.resize(at, op::Nop);
    for (const auto w : lang::codeFromTokenText(tokens)) entry.code.push_back(w);
  }
  return entry;
}

// A line fires only in the chronon that reaches it. The position before the move is worked out
// from the speed, so no earlier position has to be stored.
TEST(Interrupts, LineCrossings) {
  struct Case {
    int kind;
    int pos, speed;  // position after this chronon's move, and the speed that moved it
    bool fires;
  };
  // TOP' is at 20 by default. At 18 with speed -5 the robot came from 23 and has crossed; at 15 it
  // came from 20 and was already on the line. BOT' at 280 mirrors this: 282 came from 277 and
  // fires, 285 came from 280 and does not.
  const Case cases[] = {
      {vm::kIntTop, 18, -5, true},   {vm::kIntTop, 20, -5, true},   {vm::kIntTop, 15, -5, false},
      {vm::kIntTop, 20, 0, false},   {vm::kIntTop, 22, 5, false},   {vm::kIntBot, 282, 5, true},
      {vm::kIntBot, 280, 5, true},   {vm::kIntBot, 285, 5, false},  {vm::kIntLeft, 20, -3, true},
      {vm::kIntLeft, 23, -3, false}, {vm::kIntRight, 280, 3, true}, {vm::kIntRight, 283, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.pos << " " << c.speed);
    TestBattle t(idleRobots(1));
    vm::RobotState& r = t.robot(1);
    // The top and bottom lines are tested against y and vertical speed, the left and right ones
    // against x and horizontal speed.
    const bool vertical = c.kind == vm::kIntTop || c.kind == vm::kIntBot;
    (vertical ? r.posY : r.posX) = c.pos;
    (vertical ? r.speedY : r.speedX) = c.speed;
    r.intVector[c.kind] = 40;
    auto ctx = t.context();
    // Interrupts are off in a new robot, so a condition that fires stays in the queue where it can
    // be counted.
    static_cast<void>(vm::examineAtTurnStart(ctx, 1));
    EXPECT_EQ(r.queueCount, c.fires ? 1 : 0);
    if (c.fires) {
      EXPECT_EQ(r.queueKind[1], c.kind);
      EXPECT_EQ(r.queueAddr[1], 40);
    }
  }
}

TEST(Interrupts, ALineHandlerRunsOnceAsTheRobotCrosses) {
  // The main part is words 0 to 6: it sets the handler at 7 and then loops on the SYNC at word 4.
  // The handler adds 1 to memory cell 0 at each entry.
  vm::RobotEntry entry = codeAt({{0, "7 TOP' SETINT INTON SYNC 4 JUMP"},
                                 {7, "0 VRECALL 1 + 0 VSTORE RTI"}});
  TestBattle t({entry});
  t.place(1, 150, 30);
  t.robot(1).speedY = -5;  // 25, 20 (crosses 20), 15, 10 ...
  t.run(5);
  // One entry although the robot stays beyond the line for the chronons after the crossing.
  EXPECT_EQ(t.robot(1).memory[0], 1);
  // RTI takes the return address off again, so a handler leaves the stack as it found it.
  EXPECT_EQ(t.robot(1).sp, 0);
  EXPECT_TRUE(t.observer.stops.empty());
}

TEST(Interrupts, ShieldIsLatched) {
  TestBattle t(idleRobots(1));
  vm::RobotState& r = t.robot(1);
  r.intVector[vm::kIntShield] = 7;
  auto ctx = t.context();
  std::vector<int> queued;
  // The parameter is 25 by default and the shield must be below it. 20 fires and sets the latch,
  // 18 is held back, the recovery releases it, 25 itself does not fire and the last 20 fires
  // again.
  for (const int shield : {30, 20, 18, 26, 25, 20}) {
    r.shield = shield;
    // Emptied before each examination, so the count belongs to this value alone and no equal entry
    // is left to suppress a new one.
    r.queueCount = 0;
    static_cast<void>(vm::examineAtTurnStart(ctx, 1));
    queued.push_back(r.queueCount);
  }
  EXPECT_EQ(queued, (std::vector<int>{0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(r.queueAddr[1], 7);  // the vector without the latch

  // Set while the shield is already low, it waits for the shield to recover.
  TestBattle low({robotFromTokens("7 SHIELD' SETINT SYNC")});
  // A robot starts with shield 0, which is below 25, so SETINT stores the handler already latched:
  // 7 + 5000 = 5007.
  low.run(1);
  EXPECT_EQ(low.robot(1).intVector[vm::kIntShield], 5007);
}

// Each firing lowers the parameter to the present damage. From 100, a value of 99 fires and makes
// it 99, the second 99 is no longer below it, and 90 fires again.
TEST(Interrupts, DamageFiresOnEveryNewLoss) {
  TestBattle t(idleRobots(1));
  vm::RobotState& r = t.robot(1);
  r.intVector[vm::kIntDamage] = 7;
  auto ctx = t.context();
  std::vector<int> queued;
  for (const int damage : {100, 99, 99, 90}) {
    r.damage = damage;
    r.queueCount = 0;
    static_cast<void>(vm::examineAtTurnStart(ctx, 1));
    queued.push_back(r.queueCount);
  }
  EXPECT_EQ(queued, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(r.intParam[vm::kIntDamage], 90);
}

// With interrupts off, touching, parting and touching again leaves one entry.
TEST(Interrupts, AnEqualNewestEntryIsDropped) {
  TestBattle t(idleRobots(1));
  vm::RobotState& r = t.robot(1);
  r.intVector[vm::kIntCollision] = 9;
  auto ctx = t.context();
  // 0 is a robot touching nobody. The second touch is a new event, but its entry would equal the
  // newest one in kind and address.
  for (const int other : {2, 0, 2}) {
    r.collidedWith = other;
    static_cast<void>(vm::examineAtTurnStart(ctx, 1));
  }
  EXPECT_EQ(r.queueCount, 1);
}

TEST(Interrupts, TheQueueHoldsAHundredEntries) {
  vm::RobotState r;
  // Addresses 0 to 99 fill slots 1 to 100, so slot 100 holds 99; a queue that overwrote its last
  // entry would show 100 there.
  for (int i = 0; i < 101; ++i) vm::queueInterrupt(r, vm::kIntSignal, i);
  EXPECT_EQ(r.queueCount, 100);
  EXPECT_EQ(r.queueAddr[100], 99);  // the 101st is dropped
}

// Handlers at 10 and 20 append their digit to cell 0; 30 is a CHRONON' handler.
vm::RobotEntry recordingHandlers() {
  return codeAt({{0, "SYNC 0 JUMP"},
                 {10, "0 VRECALL 10 * 1 + 0 VSTORE RTI"},
                 {20, "0 VRECALL 10 * 2 + 0 VSTORE RTI"},
                 {30, "99 0 VSTORE RTI"}});
}

// RTI goes straight to the next queued handler while entries remain, and returns to the
// interrupted program only when the queue is empty.
TEST(Interrupts, NewestFirstChainingThroughRti) {
  TestBattle t({recordingHandlers()});
  vm::RobotState& r = t.robot(1);
  r.intEnabled = true;
  vm::queueInterrupt(r, vm::kIntTop, 10);
  vm::queueInterrupt(r, vm::kIntBot, 20);
  r.intVector[vm::kIntChronon] = 30;  // level conditions wait while entries are queued
  t.run(1);
  // The newest entry, at 20, writes 2 and the older one, at 10, makes it 2 * 10 + 1 = 21. The
  // opposite order would give 12.
  EXPECT_EQ(r.memory[0], 21);
  EXPECT_EQ(r.sp, 0);  // the one return address served both handlers
  EXPECT_TRUE(r.intEnabled);
  t.run(1);
  EXPECT_EQ(r.memory[0], 99);
}

// With interrupts off an entry is kept, not lost: the first turn leaves it alone, and INTON in the
// second one enters it.
TEST(Interrupts, QueuedEntriesWaitForInton) {
  vm::RobotEntry entry = codeAt({{0, "SYNC INTON SYNC 2 JUMP"}, {10, "5 1 VSTORE RTI"}});
  TestBattle t({entry});
  vm::queueInterrupt(t.robot(1), vm::kIntWall, 10);
  t.run(1);
  EXPECT_EQ(t.robot(1).memory[1], 0);
  t.run(1);  // INTON enters it at once
  EXPECT_EQ(t.robot(1).memory[1], 5);
  EXPECT_EQ(t.robot(1).queueCount, 0);

  // FLUSHINT empties the queue before INTON can look at it, so the same entry never reaches its
  // handler.
  vm::RobotEntry flush = codeAt({{0, "FLUSHINT INTON SYNC 2 JUMP"}, {10, "5 1 VSTORE RTI"}});
  TestBattle f({flush});
  vm::queueInterrupt(f.robot(1), vm::kIntWall, 10);
  f.run(2);
  EXPECT_EQ(f.robot(1).memory[1], 0);
}

// Unlike a line crossing, this condition holds in every chronon from the parameter on, so the
// handler is entered once per turn as long as it stays set.
TEST(Interrupts, ChrononIsALevelCondition) {
  vm::RobotEntry entry = codeAt({{0, "7 CHRONON' SETINT INTON SYNC 4 JUMP"},
                                 {7, "0 VRECALL 1 + 0 VSTORE RTI"}});
  TestBattle t({entry});
  t.run(5);
  EXPECT_EQ(t.robot(1).memory[0], 4);  // every turn after the first

  // The main part loops on the SYNC at word 7, and two NOPs fill the gap up to the handler at 12.
  vm::RobotEntry later = codeAt({{0, "12 CHRONON' SETINT 3 CHRONON' SETPARAM INTON SYNC 7 JUMP"},
                                 {12, "0 VRECALL 1 + 0 VSTORE RTI"}});
  TestBattle l({later});
  l.run(5);
  EXPECT_EQ(l.robot(1).memory[0], 2);  // chronons 3 and 4
}

// Moving the aim changes both what the range finder and what the radar see, LOOK' moves only the
// range finder and SCAN' only the radar. A write checks just the sensors it moves, in the same
// turn and with interrupts on.
TEST(Interrupts, WritesThatAimCheckTheRadarAndRangeFinder) {
  struct Case {
    const char* write;
    int vectorKind;
    bool inton;
    bool entered;
  };
  // The robot starts with aim 90, so 270 in LOOK' or SCAN' turns that sensor to 360, which is 0
  // and straight up, without moving the aim.
  const Case cases[] = {
      {"0 AIM' STORE", vm::kIntRadar, true, true},  {"0 AIM' STORE", vm::kIntRange, true, true},
      {"0 AIM' STORE", vm::kIntRadar, false, false}, {"270 LOOK' STORE", vm::kIntRange, true, true},
      {"270 LOOK' STORE", vm::kIntRadar, true, false}, {"270 SCAN' STORE", vm::kIntRadar, true, true},
      {"270 SCAN' STORE", vm::kIntRange, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.write << " kind " << c.vectorKind << " inton " << c.inton);
    // NOP stands in for INTON so that the SYNC stays at word 4, the target of the loop.
    const std::string main = std::string(c.inton ? "INTON " : "NOP ") + c.write + " SYNC 4 JUMP";
    auto robots = idleRobots(2);
    robots[0] = codeAt({{0, main.c_str()}, {20, "55 1 VSTORE RTI"}});
    TestBattle t(robots);
    t.place(1, 150, 150);
    t.place(2, 150, 100);  // straight up: in the range finder at 0 degrees
    vm::Projectile* p = t.state().projectiles.allocate();
    *p = {vm::kMine, 150, 100, 0, 0, 0, 2};  // and on the radar
    t.robot(1).intVector[c.vectorKind] = 20;
    auto ctx = t.context();
    // Runs the turn of robot 1 alone, so the entry has to come from the write within that turn.
    vm::runRobotTurn(ctx, 1);
    EXPECT_EQ(t.robot(1).memory[1], c.entered ? 55 : 0);
    EXPECT_EQ(t.robot(1).sp, 0);  // the STORE's items gave way to the return address
    EXPECT_TRUE(t.observer.stops.empty());
  }
}

TEST(Interrupts, InstructionErrors) {
  struct Case {
    const char* program;
    const char* message;
  };
  // The cases also fix the order of the checks: two items on the stack, then the address, then the
  // register. 5000 X' breaks both of the last two and reports the address.
  const Case cases[] = {
      {"5000 TOP' SETINT", "Jump destination not in program SETINT"},
      {"-2 TOP' SETINT", "Jump destination not in program SETINT"},
      {"5000 X' SETINT", "Jump destination not in program SETINT"},  // the address first
      {"5 X' SETINT", "Illegal 'SETINT' parameter X'"},
      {"5 5 SETINT", "Illegal 'SETINT' parameter 5"},
      {"5 PROBE' SETINT", "Illegal 'SETINT' parameter PROBE'"},
      {"TOP' SETINT", "Stack underflow SETINT"},
      {"5 WALL' SETPARAM", "Illegal 'SETPARAM' parameter WALL'"},
      {"5 AIM' SETPARAM", "Illegal 'SETPARAM' parameter AIM'"},
      {"5 ID' SETPARAM", "Illegal 'SETPARAM' parameter ID'"},
      {"5 A' SETPARAM", "Illegal 'SETPARAM' parameter A'"},
      {"SHIELD' SETPARAM", "Stack underflow SETPARAM"},
      {"RTI", "Stack underflow RTI"},
      {"5000 RTI", "Jump destination not in program RTI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(errorOf(std::string(c.program) + " SYNC"), c.message);
  }
  // These are the ends of the accepted range: -1 switches an interrupt off and 4999 is the last
  // instruction number.
  EXPECT_EQ(errorOf("-1 TOP' SETINT 4999 CHRONON' SETINT 3 RTI SYNC"), "");
}

// Switching a kind off looks only at the top of the queue, so an entry of that kind survives if
// another kind was queued after it.
TEST(Interrupts, SetintOffRemovesOnlyTheNewestEntryOfItsKind) {
  TestBattle wall({robotFromTokens("-1 WALL' SETINT SYNC")});
  vm::queueInterrupt(wall.robot(1), vm::kIntWall, 3);
  vm::queueInterrupt(wall.robot(1), vm::kIntCollision, 4);
  wall.run(1);
  // The newest entry is the collision, so the wall entry below it stays.
  EXPECT_EQ(wall.robot(1).queueCount, 2);

  TestBattle collision({robotFromTokens("-1 COLLISION' SETINT SYNC")});
  vm::queueInterrupt(collision.robot(1), vm::kIntWall, 3);
  vm::queueInterrupt(collision.robot(1), vm::kIntCollision, 4);
  collision.run(1);
  // Here the kinds match: the collision entry goes, the wall entry remains, and the handler itself
  // is unset.
  EXPECT_EQ(collision.robot(1).queueCount, 1);
  EXPECT_EQ(collision.robot(1).intVector[vm::kIntCollision], -1);
}

TEST(Interrupts, Setparam) {
  // SETPARAM serves more than interrupts: HISTORY' and PROBE' set their own selectors. The first
  // SYNC splits the program into two turns, so the selectors can be checked before the second part
  // changes them.
  TestBattle t({robotFromTokens(
      "7 DAMAGE' SETPARAM 40 RADAR' SETPARAM 12 TOP' SETPARAM 33 HISTORY' SETPARAM "
      "ENERGY' PROBE' SETPARAM SYNC SCAN' PROBE' SETPARAM X' PROBE' SETPARAM "
      "500 DAMAGE' SETPARAM SYNC")});
  t.run(1);
  const vm::RobotState& r = t.robot(1);
  EXPECT_EQ(r.intParam[vm::kIntDamage], 7);
  EXPECT_EQ(r.intParam[vm::kIntRadar], 40);
  EXPECT_EQ(r.intParam[vm::kIntTop], 12);
  EXPECT_EQ(r.historySelector, 33);
  EXPECT_EQ(r.probeSelector, 1);
  t.run(1);
  // SCAN' set the selector to 7 just before the X' that is ignored.
  EXPECT_EQ(r.probeSelector, 7);  // X' is no selector and changes nothing
  // 500 is cut to the damage the robot has. A larger parameter would make the interrupt fire
  // without any new loss.
  EXPECT_EQ(r.intParam[vm::kIntDamage], 100);  // never above the damage left
}

TEST(Interrupts, ProbeSelectorsAreTheRegistersMarkedForIt) {
  // Every register flagged as a PROBE' selector is accepted by SETPARAM, and no other.
  for (const lang::RegisterInfo& info : lang::kRegisters) {
    SCOPED_TRACE(info.token);
    vm::RobotState r;
    // A start value that no selector uses, so any accepted register is seen as a change.
    r.probeSelector = -1;
    r.sp = 2;
    // SETPARAM expects the value first and the register it sets on top, so the candidate lies
    // below PROBE'.
    r.stack[1] = info.code;
    r.stack[2] = lang::reg::Probe;
    static_cast<void>(vm::setparam(r));
    EXPECT_EQ(r.probeSelector != -1, (info.uses & lang::kProbeSelector) != 0);
  }
}

// Reading SIGNAL' has a side effect: it queues the signal interrupt of robots outside the reader's
// team. Team 0 means no team, so robot 4 can be signalled by robot 1 but cannot signal others.
TEST(Interrupts, SignalReadsCallOtherTeams) {
  TestBattle t(idleRobots(4, {1, 1, 2, 0}));
  for (int k = 1; k <= 4; ++k) t.robot(k).intVector[vm::kIntSignal] = 5;
  auto ctx = t.context();
  static_cast<void>(vm::readRegister(ctx, 1, lang::reg::Signal));
  EXPECT_EQ(t.robot(1).queueCount, 0);
  EXPECT_EQ(t.robot(2).queueCount, 0);  // same team
  EXPECT_EQ(t.robot(3).queueCount, 1);
  EXPECT_EQ(t.robot(4).queueCount, 1);
  static_cast<void>(vm::readRegister(ctx, 4, lang::reg::Signal));  // without a team nothing is signalled
  EXPECT_EQ(t.robot(1).queueCount, 0);
}

TEST(Interrupts, RobotsLeavingTheBattle) {
  TestBattle t(idleRobots(4, {1, 1, 2, 0}));
  vm::RobotState& r1 = t.robot(1);
  vm::RobotState& r3 = t.robot(3);
  // The parameter keeps its default of 6, so this robot is called as soon as fewer than 6 are
  // alive.
  r1.intVector[vm::kIntRobots] = 10;  // count 6
  r3.intVector[vm::kIntRobots] = 10;
  r3.intParam[vm::kIntRobots] = 3;
  r1.intVector[vm::kIntTeammates] = 20;
  r1.intParam[vm::kIntTeammates] = 0;
  // Robot 2 is marked out and the count lowered before the call, because the conditions are tested
  // against the battle as it is after the departure.
  t.robot(2).status = vm::kOut;
  t.state().aliveCount = 3;
  auto ctx = t.context();
  vm::queueDepartureInterrupts(ctx, 2);
  EXPECT_EQ(r1.queueCount, 1);  // ROBOTS': 6 > 3; TEAMMATES': 1 running, 0 >= 1 fails
  EXPECT_EQ(r1.queueKind[1], vm::kIntRobots);
  EXPECT_EQ(r3.queueCount, 0);  // 3 > 3 fails

  r1.intParam[vm::kIntTeammates] = 1;
  vm::queueDepartureInterrupts(ctx, 2);
  // The second call adds ROBOTS' again and then TEAMMATES', now that 1 >= 1 holds: 1 + 2 = 3. An
  // equal newest entry is not dropped on this path, unlike at the start of a turn.
  EXPECT_EQ(r1.queueCount, 3);
  EXPECT_EQ(r1.queueKind[3], vm::kIntTeammates);
  EXPECT_EQ(r1.queueAddr[3], 20);
}

// Entering a handler needs a stack slot for the return address, so a full stack is an error even
// though the program itself pushes nothing.
TEST(Interrupts, EnteringWithAFullStackStopsTheRobot) {
  TestBattle t({robotFromTokens("SYNC 0 JUMP")});
  vm::RobotState& r = t.robot(1);
  r.sp = vm::kStackSize;
  // The error names the instruction at ip. The interrupt is entered before the next instruction is
  // fetched, so that is still the SYNC at word 0.
  r.ip = 0;
  r.intEnabled = true;
  vm::queueInterrupt(r, vm::kIntWall, 1);
  t.run(1);
  ASSERT_EQ(t.observer.stops.size(), 1u);
  EXPECT_EQ(t.observer.stops[0].message, "Stack overflow SYNC");
}

}  // namespace
}  // namespace brakmor::test
