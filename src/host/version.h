#pragma once
// The program's version: major, minor and revision.

namespace brakmor::host {

inline constexpr const char* kVersion = "5.2.5";

}  // namespace brakmor::host
