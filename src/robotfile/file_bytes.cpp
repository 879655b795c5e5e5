#include "robotfile/file_bytes.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace brakmor::robotfile::detail {

namespace fs = std::filesystem;

Bytes readFileBytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) throw RobotFileError(file, "cannot be read: " + ec.message());
  if (size > kMaxFileSize) {
    throw RobotFileError(file, "is " + std::to_string(size) + " bytes long, more than a robot file can be (" +
                                   std::to_string(kMaxFileSize) + ")");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RobotFileError(file, "cannot be opened for reading");
  Bytes bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw RobotFileError(file, "could not be read completely");
  }
  return bytes;
}

namespace {

fs::path temporaryBeside(const fs::path& file) {
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
  // Built piece by piece: g++ 12 warns falsely (-Wrestrict) on "." + std::string.
  std::string name(1, '.');
  name += file.filename().string();
  name += ".tmp-";
  name += suffix;
  return file.parent_path() / name;
}

// A rename replaces a read-only file, and root ignores a folder's rights: the rights are
// checked first, so a robot the player protected is never rewritten.
void refuseProtected(const fs::path& file) {
  constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  std::error_code ec;
  const fs::perms filePerms = fs::status(file, ec).permissions();
  if (!ec && (filePerms & anyWrite) == fs::perms::none) throw RobotFileError(file, "is read-only");
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const fs::perms folderPerms = fs::status(folder, ec).permissions();
  if (!ec && (folderPerms & anyWrite) == fs::perms::none) throw RobotFileError(file, "lies in a read-only folder");
}

}  // namespace

void replaceFile(const fs::path& file, std::span<const std::uint8_t> content) {
  refuseProtected(file);
  const fs::path temporary = temporaryBeside(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw RobotFileError(file, "cannot be written: no temporary file could be created beside it");
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw RobotFileError(file, "cannot be written: writing the temporary file failed");
    }
  }
  std::error_code ec;
  // Keep the robot's permissions when it is rewritten.
  const auto status = fs::status(file, ec);
  if (!ec && fs::exists(status)) fs::permissions(temporary, status.permissions(), ec);
  ec.clear();
  fs::rename(temporary, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw RobotFileError(file, "cannot be replaced: " + ec.message());
  }
}

}  // namespace brakmor::robotfile::detail
