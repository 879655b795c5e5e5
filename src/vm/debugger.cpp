/*
 * Stops the battle before an instruction of the debugged robot and turns the robot's state into
 * text for the player. debuggerStop redraws the arena, gathers ip, range and radar into a
 * DebugStop, hands it to the observer and applies the choice that comes back, or returns it as a
 * TurnEnd. The two line builders only read a DebugStop; it refers to the live battle, so they show
 * the values of the moment they are called.
 */
#include "vm/debugger.h"

#include "vm/sensors.h"

namespace brakmor::vm {

namespace {

std::string number(std::int32_t v) { return std::to_string(v); }

std::string stackLine(const RobotState& r, int slot, const char* between) {
  std::string line = "StackPos" + std::string(between) + number(slot) + " = ";
  // Slots above sp stay blank, because popping only lowers sp and leaves old values in the array.
  if (slot <= r.sp) line += lang::codeToText(r.stack[static_cast<std::size_t>(slot)]);
  return line;
}

// The arena as it stands, every projectile and robot drawn again.
void redraw(BattleContext& ctx) {
  BattleState& b = ctx.battle;
  ctx.observer.arenaCleared();
  for (int i = 1; i <= b.projectiles.count; ++i)
    if (b.projectiles[i].kind < kHitPending) ctx.observer.projectileDrawn(b.projectiles[i], b.chronon);
  for (int k = 1; k <= b.robotCount; ++k)
    if (b.robot(k).status == kRunning) ctx.observer.robotDrawn(k, b.robot(k));
}

}  // namespace

std::vector<std::string> debugStateLines(const DebugStop& stop) {
  const RobotState& r = stop.battle.robot(stop.robot);
  // An ip outside the code area shows as word 0 instead of indexing past the array.
  const std::int32_t word = stop.ip >= 0 && stop.ip <= lang::kCodeSize ? r.code[static_cast<std::size_t>(stop.ip)] : 0;
  std::vector<std::string> lines = {"Debugging " + stop.battle.names[static_cast<std::size_t>(stop.robot)],
                                    "Chronon = " + number(stop.battle.chronon),
                                    "",
                                    "Instruction No. = " + number(stop.ip),
                                    "Instruction = " + lang::codeToText(word),
                                    ""};
  if (r.sp <= 96) {
    // The group of six slots that holds the top, highest first.
    const int base = (r.sp - 1) / 6 * 6;  // truncated toward zero: an empty stack shows 6..1
    // With sp 7 the base is 6 and slots 12 to 7 appear; sp 6 still gives base 0 and slots 6 to 1.
    for (int slot = base + 6; slot > base; --slot) lines.push_back(stackLine(r, slot, ""));
  } else {
    for (int slot = kStackSize; slot > kStackSize - 4; --slot) lines.push_back(stackLine(r, slot, " "));
  }
  const auto blankOr = [](const std::optional<std::int32_t>& v) { return v ? number(*v) : std::string(); };
  // Zero means no target, and entry 0 of the names belongs to no robot.
  const std::string target =
      stop.rangeTarget == 0 ? "-" : stop.battle.names[static_cast<std::size_t>(stop.rangeTarget)];
  lines.insert(lines.end(), {"Processor Position = " + number(stop.position), "", "Energy " + number(r.energy),
                             "Aim " + number(r.aim), "Shield " + number(r.shield), "Range " + blankOr(stop.range),
                             "Ranging " + target, "Radar " + blankOr(stop.radar), "Look " + number(r.look),
                             "Scan " + number(r.scan), "x " + number(r.posX), "y " + number(r.posY),
                             "Speedx " + number(r.speedX), "Speedy " + number(r.speedY)});
  return lines;
}

std::vector<std::string> debugInterruptLines(const DebugStop& stop) {
  const RobotState& r = stop.battle.robot(stop.robot);
  // Parameter first, then handler address, negative when off. None of the six kinds listed below
  // is latched, so no address carries the latch offset.
  const auto setting = [&](const char* name, InterruptKind kind) {
    return std::string(name) + number(r.intParam[kind]) + " / " + number(r.intVector[kind]);
  };
  std::vector<std::string> lines = {std::string("Inton = ") + (r.intEnabled ? "True" : "False"),
                                    setting("Left: ", kIntLeft),
                                    setting("Right: ", kIntRight),
                                    setting("Top: ", kIntTop),
                                    setting("Bot: ", kIntBot),
                                    setting("Range: ", kIntRange),
                                    setting("Radar: ", kIntRadar),
                                    "QueNum: " + number(r.queueCount)};
  // The newest entry is last and is entered first, so with three waiting the next to run is not
  // among those shown.
  if (r.queueCount >= 1) lines.push_back("QuePos1: " + number(r.queueAddr[1]));
  if (r.queueCount >= 2) lines.push_back("QuePos2: " + number(r.queueAddr[2]));
  return lines;
}

TurnEnd debuggerStop(BattleContext& ctx, int k, int position, bool canRun) {
  BattleState& b = ctx.battle;
  RobotState& r = b.robot(k);
  redraw(ctx);
  // When the robot cannot run, ip still sits one before its next instruction: a new robot's -1
  // shows as 0.
  DebugStop stop{b, k, canRun ? r.ip : r.ip + 1, position, std::nullopt, 0, std::nullopt};
  if (canRun) {
    // The sensors run for the display only: what the robot remembers stays as it was.
    const std::int32_t remembered = ctx.kept.rangeTarget[static_cast<std::size_t>(k)];
    stop.range = rangeToRunningRobot(ctx, k, r.aim + r.look);
    // Read before the restore below, which puts the old target back. A range of 0 found nobody, so
    // the kept entry says nothing about this reading.
    stop.rangeTarget = *stop.range == 0 ? 0 : ctx.kept.rangeTarget[static_cast<std::size_t>(k)];
    ctx.kept.rangeTarget[static_cast<std::size_t>(k)] = remembered;
    stop.radar = radar(ctx, k, r.aim + r.scan);
  }
  ctx.observer.energyShown(k, r.energy);
  switch (ctx.observer.debuggerStopped(stop)) {
    case DebugChoice::Step: break;
    // A stop in chronon 40 sets 41, so the rest of 40 passes without stops.
    case DebugChoice::Chronon: b.runUntil = b.chronon + 1; break;
    case DebugChoice::StopDebugging: ctx.kept.debugRobot = 0; break;
    case DebugChoice::Halt: return TurnEnd::StopBattle;
  }
  return TurnEnd::Continue;
}

}  // namespace brakmor::vm
