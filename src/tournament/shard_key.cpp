/*
 * Loads a shared secret from a file and signs content with it. Apart from copying, read is the way
 * to get a key, and it checks the file's type, mode and size before it opens it. A key therefore
 * starts with 1 to 4096 bytes, which hmac uses as they are, a trailing newline included.
 */
#include "tournament/shard_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "host/file_digest.h"

namespace brakmor::tournament {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxKeyBytes = 4096;
}  // namespace

ShardKey ShardKey::read(const fs::path& file) {
  const auto refuse = [&](const std::string& why) -> ShardKey {
    throw std::runtime_error("the key file " + file.string() + " " + why);
  };
  struct stat info {};
  // stat follows symbolic links, so a link is judged by the type and mode of the file it names.
  if (::stat(file.c_str(), &info) != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return refuse("is not a regular file");
  // As ssh does with private keys: a secret others can read or change protects nothing.
  if ((info.st_mode & 077) != 0) return refuse("may be read or changed by others than its owner (chmod 600 it)");
  if (info.st_size == 0) return refuse("is empty");
  // This bound also keeps the cast to int in hmac lossless.
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxKeyBytes) return refuse("is longer than 4096 bytes");
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return refuse("cannot be read");
  return ShardKey(std::move(bytes));
}

// A plain memset before the memory is freed could be optimised away.
ShardKey::~ShardKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

std::string ShardKey::hmac(const std::string& content) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), bytes_.data(), static_cast<int>(bytes_.size()),
            reinterpret_cast<const unsigned char*>(content.data()), content.size(), mac, &size))
    throw std::runtime_error("cannot compute an HMAC-SHA256");
  // HMAC sets size to 32 for SHA-256, so the rest of the buffer is not turned into text.
  return host::hexText(mac, size);
}

}  // namespace brakmor::tournament
