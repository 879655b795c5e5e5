#pragma once
// A folder of its own for each test, removed afterwards, and the bytes of a file in it.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace brakmor::test {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    std::string name = "brakmor-test-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path path(const std::string& fileName) const { return root_ / fileName; }
  const std::filesystem::path& root() const { return root_; }
  // Writes a file of the given bytes and returns its path.
  std::filesystem::path file(const std::string& fileName, const std::string& bytes) const;

 private:
  std::filesystem::path root_;
};

inline std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::filesystem::path TempFolder::file(const std::string& fileName, const std::string& bytes) const {
  writeBytes(path(fileName), bytes);
  return path(fileName);
}

}  // namespace brakmor::test
