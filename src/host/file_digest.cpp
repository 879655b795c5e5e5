/*
 * Computes SHA-256 digests with OpenSSL and writes them as hexadecimal text. The file and Bytes
 * forms pass their bytes to the string_view form, which hashes them in one call and leaves the
 * digits to hexText.
 */
#include "host/file_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "robotfile/file_bytes.h"

namespace brakmor::host {

std::string hexText(const unsigned char* bytes, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    // The high half goes first and a leading zero is kept: byte 0x0A becomes "0a".
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0xF];
  }
  return text;
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot compute a SHA-256");
  return hexText(digest, size);
}

std::string sha256Hex(const robotfile::Bytes& bytes) {
  return sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string fileSha256(const std::filesystem::path& file) { return sha256Hex(robotfile::detail::readFileBytes(file)); }

}  // namespace brakmor::host
