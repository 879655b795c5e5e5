#pragma once
// A robot file's fingerprint: the SHA-256 of its bytes, so that the shards of one run can
// show they played the very same files.

#include <filesystem>
#include <string>

namespace brakmor::tournament {

// Lower-case hexadecimal. Throws like a robot file read when the file cannot be read.
std::string fileSha256(const std::filesystem::path& file);

}  // namespace brakmor::tournament
