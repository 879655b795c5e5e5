#pragma once
// Robot source text is stored as Windows-1252 bytes; the editor and code editors' language
// clients work in Unicode (UTF-8). Every byte has a character, so reading never fails;
// writing refuses a character that has no Windows-1252 byte rather than changing it silently.

#include <optional>
#include <string>
#include <string_view>

namespace brakmor::lang {

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, so they round-trip.
std::string utf8FromWindows1252(std::string_view bytes);

// The Windows-1252 byte of a character, if the code page has one.
std::optional<unsigned char> windows1252Byte(char32_t c);

// The next character of UTF-8 text at `at`, advancing it; U+FFFD for a malformed sequence.
char32_t nextUtf8(std::string_view text, std::size_t& at);

struct Unencodable {
  std::size_t offset;    // byte offset in the UTF-8 text
  char32_t character;    // U+FFFD for a byte sequence that is not UTF-8
};

// UTF-8 to Windows-1252 bytes, or the first character that has no byte.
struct Encoded {
  std::string bytes;
  std::optional<Unencodable> refused;
};
Encoded windows1252FromUtf8(std::string_view utf8);

}  // namespace brakmor::lang
