// Reading a battle record from another player: any bytes either read or throw
// BattleRecordError, and whatever reads can be played, stepped and sought anywhere.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "record/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brakmor;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    record::Replay replay(record::readBattleRecord(in), host::ProgramFolder("/nonexistent-brakmor-fuzz"));
    vm::BattleObserver& display = vm::noObserver();
    replay.seek(replay.length(), display);
    replay.stepBack(display);
    replay.seek(replay.length() / 2, display);
    replay.play(display);
    while (replay.advance(display)) {
    }
    for (int k = 1; k <= replay.record().robotCount(); ++k) (void)replay.removalLabel(k);
  } catch (const record::BattleRecordError&) {
  }
  return 0;
}
