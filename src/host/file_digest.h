#pragma once
// A robot file's fingerprint: the SHA-256 of its bytes, so that the shards of one run, and a
// battle record, can show which very files played.

#include <filesystem>
#include <string>
#include <string_view>

#include "robotfile/robot_file.h"

namespace brakmor::host {

// Lower-case hexadecimal. Throws like a robot file read when the file cannot be read.
std::string fileSha256(const std::filesystem::path& file);

// The SHA-256 of some bytes, in lower-case hexadecimal.
std::string sha256Hex(std::string_view bytes);
std::string sha256Hex(const robotfile::Bytes& bytes);

// Bytes as lower-case hexadecimal, two digits each.
std::string hexText(const unsigned char* bytes, std::size_t size);

}  // namespace brakmor::host
