#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "lang/message_quote.h"

namespace brakmor::lang {

// A JSON value from an untrusted file as a message shows it: strings cut and escaped, arrays
// and objects by kind and size only (dumping a nested one could be megabytes, or recurse a
// hundred thousand levels deep), numbers and the rest as written.
inline std::string quotedJsonForMessage(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return quotedForMessage(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array:
      return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " entry" : " entries");
    case nlohmann::json::value_t::object:
      return "an object of " + std::to_string(value.size()) + (value.size() == 1 ? " member" : " members");
    case nlohmann::json::value_t::binary:
      return "binary data";
    default:
      return value.dump();
  }
}

}  // namespace brakmor::lang
