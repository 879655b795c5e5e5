#pragma once
// Texts made of literal pieces and numbers, such as battle captions, in one call.

#include <concepts>
#include <string>
#include <string_view>

namespace brakmor::tournament {

template <class... Parts>
std::string joinedText(const Parts&... parts) {
  std::string text;
  const auto append = [&text](const auto& part) {
    if constexpr (std::integral<std::decay_t<decltype(part)>>)
      text += std::to_string(part);
    else
      text += std::string_view(part);
  };
  (append(parts), ...);
  return text;
}

}  // namespace brakmor::tournament
