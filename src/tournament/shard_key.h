#pragma once
// The secret that signs shard files coming from machines the merge does not control.

#include <filesystem>
#include <string>
#include <utility>

namespace brakmor::tournament {

// A secret the shards and the merge share, for parts that come from machines the merge
// does not control: each part carries an HMAC-SHA256 of its content under this key.
class ShardKey {
 public:
  // The key file's bytes. Refuses, naming only the path (the key is never shown), a file
  // that is not a regular file, is empty or longer than 4096 bytes, or that others than its
  // owner may read or write: a secret they can read signs nothing.
  static ShardKey read(const std::filesystem::path& file);
  ~ShardKey();
  ShardKey(const ShardKey&) = default;
  ShardKey& operator=(const ShardKey&) = default;
  std::string hmac(const std::string& content) const;  // lower-case hexadecimal

 private:
  explicit ShardKey(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

}  // namespace brakmor::tournament
