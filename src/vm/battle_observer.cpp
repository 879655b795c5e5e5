/*
 * Supplies the observer default that needs the debugger's full types, and one shared do-nothing
 * observer.
 */
#include "vm/battle_observer.h"

#include "vm/debugger.h"

namespace brakmor::vm {

DebugChoice BattleObserver::debuggerStopped(const DebugStop&) { return DebugChoice::StopDebugging; }

BattleObserver& noObserver() {
  static BattleObserver none;
  return none;
}

}  // namespace brakmor::vm
