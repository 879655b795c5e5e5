#include "cli/battle_report.h"

#include <stdexcept>

#include <nlohmann/json.hpp>
#include <ostream>

#include "vm/runtime_error.h"

namespace brakmor::cli {

vm::PrintAnswer BattleReport::printValue(int robot, std::int32_t value) {
  messages_ << "chronon " << battle_->chronon << ": " << battle_->names[robot] << " prints "
            << value << "\n";
  return vm::PrintAnswer::Continue;
}

vm::ErrorAnswer BattleReport::robotStopped(const vm::RobotStop& stop) {
  messages_ << "chronon " << stop.chronon << ": " << stop.name << " stopped at instruction "
            << stop.ip << ": "
            << vm::runtimeErrorMessage(stop.errorNumber, stop.wordAtIp, stop.token) << "\n";
  return vm::ErrorAnswer::Continue;
}

void BattleReport::chrononEnded(const vm::BattleState& battle) {
  if (!trace_) return;
  traceChronon(battle.chronon - 1);
  if (!*trace_) throw std::runtime_error("cannot write the trace file " + traceName_);
}

// One line per robot and one per live projectile record, for the chronon just run.
void BattleReport::traceChronon(std::int32_t chronon) {
  static const char* const kRegisterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H",
                                               "I", "J", "K", "L", "M", "N", "O", "P",
                                               "Q", "R", "S", "T", "U", "V", "W", "Z"};
  const vm::BattleState& b = *battle_;
  for (int k = 1; k <= b.robotCount; ++k) {
    const vm::RobotState& r = b.robot(k);
    nlohmann::ordered_json registers;
    for (int i = 0; i < vm::kGeneralRegisters; ++i) registers[kRegisterNames[i]] = r.vars[i];
    const nlohmann::ordered_json line = {
        {"chronon", chronon},  {"robot", k},          {"status", r.status},
        {"x", r.posX},         {"y", r.posY},         {"energy", r.energy},
        {"damage", r.damage},  {"shield", r.shield},  {"aim", r.aim},
        {"look", r.look},      {"scan", r.scan},      {"speedx", r.speedX},
        {"speedy", r.speedY},  {"ip", r.ip},
        {"stack", std::vector<std::int32_t>(r.stack.begin() + 1, r.stack.begin() + 1 + r.sp)},
        {"registers", registers}, {"kills", b.kills[k]}};
    *trace_ << line.dump() << "\n";
  }
  const vm::ProjectileTable& table = b.projectiles;
  for (int i = 1; i <= table.count; ++i) {
    const vm::Projectile& p = table[i];
    if (p.kind == vm::kFreeRecord) continue;
    const nlohmann::ordered_json line = {
        {"chronon", chronon}, {"index", i},          {"kind", p.kind},
        {"x", p.x},           {"y", p.y},            {"power", p.power},
        {"heading", p.heading}, {"owner", p.owner},  {"stamp", p.stamp}};
    *trace_ << line.dump() << "\n";
  }
}

}  // namespace brakmor::cli
