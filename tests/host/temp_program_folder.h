#pragma once
// A program folder of its own for each test, removed afterwards, with helpers to look at
// the preference file's bytes as they are on disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/preferences.h"
#include "host/program_folder.h"
#include "support/temp_folder.h"

namespace brakmor::test {

class TempProgramFolder {
 public:
  host::ProgramFolder folder() const { return host::ProgramFolder(temp_.root()); }
  std::filesystem::path prefsPath() const { return folder().preferences(host::kPreferencesFileName); }

  std::vector<unsigned char> prefsBytes() const {
    std::ifstream in(prefsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writePrefs(const std::vector<unsigned char>& bytes) const {
    std::filesystem::create_directories(folder().config());
    std::ofstream out(prefsPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  TempFolder temp_;
};

// The bytes at a position counted from 1.
inline std::vector<unsigned char> bytesAt(const std::vector<unsigned char>& file, int position, int count) {
  const auto from = static_cast<std::size_t>(position - 1);
  if (from + static_cast<std::size_t>(count) > file.size()) return {};
  return {file.begin() + static_cast<std::ptrdiff_t>(from),
          file.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(count))};
}

// Puts little-endian bytes at a position counted from 1, lengthening the file with zeros.
inline void putAt(std::vector<unsigned char>& file, int position, std::vector<unsigned char> bytes) {
  const auto from = static_cast<std::size_t>(position - 1);
  if (file.size() < from + bytes.size()) file.resize(from + bytes.size(), 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) file[from + i] = bytes[i];
}

}  // namespace brakmor::test
