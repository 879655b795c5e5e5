#include "vm/battle_observer.h"

namespace brakmor::vm {

BattleObserver& noObserver() {
  static BattleObserver none;
  return none;
}

}  // namespace brakmor::vm
