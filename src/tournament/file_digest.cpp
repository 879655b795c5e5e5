/*
 * Computes the SHA-256 of a whole file with OpenSSL and spells it in hexadecimal. The file is read
 * into memory in one go, and a failed digest throws instead of returning an empty text.
 */
#include "tournament/file_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "robotfile/file_bytes.h"

namespace brakmor::tournament {

std::string fileSha256(const std::filesystem::path& file) {
  const robotfile::Bytes bytes = robotfile::detail::readFileBytes(file);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot compute the SHA-256 of " + file.string());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // The high half of the byte comes first, so 0x0a becomes "0a" and the 32 bytes give 64
    // characters.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace brakmor::tournament
