#include "robotfile/file_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

namespace brakmor::robotfile::detail {

namespace fs = std::filesystem;

Bytes readFileBytes(const fs::path& file, std::uintmax_t cap) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) throw RobotFileError(file, "cannot be read: " + ec.message());
  if (size > cap) {
    throw RobotFileError(file, "is " + std::to_string(size) + " bytes long, more than a robot file can be (" +
                                   std::to_string(cap) + ")");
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

// Temporary files are named ".NAME.tmp-PID-RANDOM" so that those of a writer that was killed
// can be told from those of one still writing.
constexpr std::string_view kTemporaryMark = ".tmp-";

// The process that made a temporary file, or nullopt for a name of another form.
std::optional<long> writerOf(const std::string& name) {
  const auto mark = name.rfind(kTemporaryMark);
  if (name.empty() || name[0] != '.' || mark == std::string::npos) return std::nullopt;
  const std::string rest = name.substr(mark + kTemporaryMark.size());
  const auto dash = rest.find('-');
  // A process id has at most 9 digits here; longer runs of digits are some other file's.
  if (dash == 0 || dash > 9 || dash == std::string::npos || rest.size() - dash - 1 != 16) return std::nullopt;
  if (rest.find_first_not_of("0123456789") != dash) return std::nullopt;
  if (rest.find_first_not_of("0123456789abcdef", dash + 1) != std::string::npos) return std::nullopt;
  return std::stol(rest.substr(0, dash));
}

// A writer killed between creating its temporary file and the rename leaves the file
// behind; the next successful write in the folder removes it. Files of writers still
// running are theirs to finish.
void removeLeftTemporaries(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::optional<long> writer = writerOf(it->path().filename().string());
    if (!writer || *writer == static_cast<long>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(*writer), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

// A rename replaces a read-only file, and root ignores a folder's rights: the rights are
// checked first, so a robot the player protected is never rewritten.
void refuseProtected(const fs::path& target, const fs::path& file) {
  constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  std::error_code ec;
  const fs::perms filePerms = fs::status(target, ec).permissions();
  if (!ec && (filePerms & anyWrite) == fs::perms::none) throw RobotFileError(file, "is read-only");
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const fs::perms folderPerms = fs::status(folder, ec).permissions();
  if (!ec && (folderPerms & anyWrite) == fs::perms::none) throw RobotFileError(file, "lies in a read-only folder");
}

// A robot file with other names (hard links) is written in place: a rename would give this
// name a file of its own and leave the other names on the old robot. The new bytes go over
// the old ones before the file is cut to length, but a write killed midway leaves a damaged
// file; that is the price of keeping the names together.
void rewriteInPlace(const fs::path& target, const fs::path& file, std::span<const std::uint8_t> content) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw RobotFileError(file, std::string("cannot be written: ") + std::strerror(errno));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool written = done == content.size() && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) throw RobotFileError(file, std::string("cannot be written: ") + std::strerror(error));
}

}  // namespace

fs::path temporaryBeside(const fs::path& file) {
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, "%ld-%016llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(generator()));
  // Built piece by piece: g++ 12 warns falsely (-Wrestrict) on "." + std::string.
  std::string name(1, '.');
  name += file.filename().string();
  name += kTemporaryMark;
  name += suffix;
  return file.parent_path() / name;
}

// Writing through a symbolic link rewrites the file it names, wherever that lies, instead
// of replacing the link by a file of its own.
fs::path linkTarget(const fs::path& file) {
  fs::path target = file;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

void requireReadableSize(const fs::path& file, std::uint64_t size) {
  if (size > kMaxFileSize) {
    throw RobotFileError(file, "would become " + std::to_string(size) + " bytes long, more than the " +
                                   std::to_string(kMaxFileSize) + " a robot file may hold; the file is unchanged");
  }
}

void replaceFile(const fs::path& file, std::span<const std::uint8_t> content) {
  // Nothing is written that the reader would refuse, whichever writer built it.
  requireReadableSize(file, content.size());
  // Errors name the robot as the player named it.
  const fs::path target = linkTarget(file);
  refuseProtected(target, file);
  std::error_code links;
  if (fs::hard_link_count(target, links) > 1 && !links) {
    rewriteInPlace(target, file, content);
    removeLeftTemporaries(target.parent_path());
    return;
  }
  const fs::path temporary = temporaryBeside(target);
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
  const auto status = fs::status(target, ec);
  if (!ec && fs::exists(status)) fs::permissions(temporary, status.permissions(), ec);
  ec.clear();
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw RobotFileError(file, "cannot be replaced: " + ec.message());
  }
  removeLeftTemporaries(target.parent_path());
}

}  // namespace brakmor::robotfile::detail
