#pragma once
// Bytes as base64 text and back: how a battle record carries the robots' icons.

#include <optional>
#include <string>
#include <string_view>

#include "robotfile/robot_file.h"

namespace brakmor::record {

std::string toBase64(const robotfile::Bytes& bytes);
// Nothing when the text is not base64 (standard alphabet, padded).
std::optional<robotfile::Bytes> fromBase64(std::string_view text);

}  // namespace brakmor::record
