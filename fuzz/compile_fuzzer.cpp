// Preprocessing and compiling a source from another player, both as the editor compiles
// (check pass, refusal of unknown tokens) and as a silent compile stores it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lang/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brakmor::lang;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const CompileMode mode : {CompileMode::Interactive, CompileMode::Silent}) {
    const CompileResult result = CompileRobot(source, mode);
    if (result.ok) {
      if (result.words.empty() || result.words.back() != brakmor::lang::op::End) __builtin_trap();
      (void)machineCodeListing(result.tokens, true);
    }
    if (result.selection) (void)lineColumnAt(source, result.selection->start);
  }
  return 0;
}
