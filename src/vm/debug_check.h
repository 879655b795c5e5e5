#pragma once
// BRAKMOR_ASSERT: an invariant the code relies on, checked in the debug and sanitizer
// builds and compiled to nothing in the optimised build, where the interpreter's hot loop
// cannot afford it. The condition is never evaluated there, so it must have no effects.

#if defined(BRAKMOR_DEBUG_CHECKS)

#include <cstdio>
#include <cstdlib>

namespace brakmor::vm::detail {

[[noreturn]] inline void assertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace brakmor::vm::detail

#define BRAKMOR_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::brakmor::vm::detail::assertionFailed(#condition, __FILE__, __LINE__))

#else

// sizeof keeps the names in the condition used without evaluating it.
#define BRAKMOR_ASSERT(condition) static_cast<void>(sizeof(!(condition)))

#endif
