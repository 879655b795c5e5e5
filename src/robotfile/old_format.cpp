// Conversion of the old tagged robot format: a CR-separated text file with <Code>,
// <Hardware>, <Icon> and <Machinecode> sections, its icons and sounds in companion files.

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <optional>

#include "robotfile/file_bytes.h"
#include "robotfile/robot_file.h"

namespace brakmor::robotfile {

namespace fs = std::filesystem;

namespace {

struct Section {
  std::string_view content;
  std::size_t begin = 0;  // offset of the opening tag
  std::size_t end = 0;    // offset just past the closing tag
};

// The content starts one character (the line break) after the opening tag and ends just
// before the closing tag.
Section findSection(std::string_view text, std::string_view name, const fs::path& file) {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "<" + std::string.
  std::string open(1, '<');
  open.append(name).append(">");
  std::string close("</");
  close.append(name).append(">");
  const std::size_t openAt = text.find(open);
  if (openAt == std::string_view::npos) throw ConversionError(file, "has no " + open + " section");
  const std::size_t contentAt = std::min(openAt + open.size() + 1, text.size());
  const std::size_t closeAt = text.find(close, contentAt);
  if (closeAt == std::string_view::npos) throw ConversionError(file, "has no " + close + " after " + open);
  return {text.substr(contentAt, closeAt - contentAt), openAt, closeAt + close.size()};
}

std::vector<std::string_view> splitAtCr(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t cr = text.find('\r', from);
    pieces.push_back(text.substr(from, cr == std::string_view::npos ? std::string_view::npos : cr - from));
    if (cr == std::string_view::npos) return pieces;
    from = cr + 1;
  }
}

// The number at the start of a text, as the old format's writer meant it: leading blanks
// skipped, an optional sign, then digits; no digits read as 0.
std::int64_t leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // Only the last three characters are ever read, so this cannot overflow.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  return negative ? -value : value;
}

std::string_view lastChars(std::string_view line, std::size_t count) {
  return line.size() <= count ? line : line.substr(line.size() - count);
}

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string lowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

RobotFile convertOldRobotText(std::string_view text, const SlotData& icons, const SlotData& sounds,
                              const fs::path& nameForErrors) {
  const Section code = findSection(text, "Code", nameForErrors);
  // The other tags are looked for outside the source text, which may mention them.
  std::string outsideCode(text.substr(0, code.begin));
  outsideCode += text.substr(code.end);
  const Section hardwareSection = findSection(outsideCode, "Hardware", nameForErrors);
  const Section iconSection = findSection(outsideCode, "Icon", nameForErrors);
  const Section machineSection = findSection(outsideCode, "Machinecode", nameForErrors);

  RobotFile robot;
  const auto hardwareLines = splitAtCr(hardwareSection.content);
  if (hardwareLines.size() < 14) {
    throw ConversionError(nameForErrors, "has " + std::to_string(hardwareLines.size()) +
                                             " lines in its <Hardware> section instead of 14");
  }
  auto& hw = robot.header.hardware;
  struct Field {
    std::int32_t* value;
    const char* name;
    std::int64_t max;
  };
  // Flags that the validity test reads must be 0 or 1; the rest must fit their bytes.
  constexpr std::int64_t kWord = std::numeric_limits<std::int16_t>::max();
  constexpr std::int64_t kByte = std::numeric_limits<std::uint8_t>::max();
  const std::array<Field, 14> fields = {{{&hw.energy, "Energy", kWord},
                                         {&hw.damage, "Damage", kWord},
                                         {&hw.shield, "Shield", kWord},
                                         {&hw.proSpeed, "ProSpeed", kByte},
                                         {&hw.bullets, "Bullets", kByte},
                                         {&hw.turret, "Turret", kByte},
                                         {&hw.missiles, "Missiles", 1},
                                         {&hw.tacNukes, "TacNukes", 1},
                                         {&hw.hellbores, "Hellbores", 1},
                                         {&hw.mines, "Mines", 1},
                                         {&hw.stunners, "Stunners", 1},
                                         {&hw.drones, "Drones", kByte},
                                         {&hw.lasers, "Lasers", 1},
                                         {&hw.probes, "Probes", 1}}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::int64_t min = i < 3 ? std::numeric_limits<std::int16_t>::min() : 0;
    const std::int64_t value = leadingNumber(lastChars(hardwareLines[i], i < 3 ? 3 : 2));
    if (value < min || value > fields[i].max) {
      throw ConversionError(nameForErrors, std::string("has ") + fields[i].name + " " + std::to_string(value) +
                                               ", which does not fit its field");
    }
    *fields[i].value = static_cast<std::int32_t>(value);
  }

  const auto iconLines = splitAtCr(iconSection.content);
  if (iconLines.size() < 5) {
    throw ConversionError(nameForErrors, "has " + std::to_string(iconLines.size()) +
                                             " lines in its <Icon> section instead of 5");
  }
  auto& ai = robot.header.autoIcons;
  const std::array<std::pair<bool*, const char*>, 5> flags = {
      {{&ai.shield, "ShieldIcon"}, {&ai.death, "DeathIcon"}, {&ai.collision, "CollisionIcon"},
       {&ai.block, "BlockIcon"}, {&ai.hit, "HitIcon"}}};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const std::int64_t value = leadingNumber(lastChars(iconLines[i], 1));
    if (value != 0 && value != 1) {
      throw ConversionError(nameForErrors, std::string("has ") + flags[i].second + " " + std::to_string(value) +
                                               " instead of 0 or 1");
    }
    *flags[i].first = value == 1;
  }

  auto codeLines = splitAtCr(machineSection.content);
  codeLines.pop_back();  // the piece after the last CR
  robot.machineCode.reserve(codeLines.size());
  for (const std::string_view line : codeLines) robot.machineCode.push_back(lang::textToCode(trimmed(line)));

  robot.icons = icons;
  robot.sounds = sounds;
  // Empty companion files make empty slots.
  for (auto* slots : {&robot.icons, &robot.sounds}) {
    for (auto& slot : *slots) {
      if (slot && slot->empty()) slot.reset();
    }
  }
  robot.sourceBytes = std::string(code.content) + "\r";
  return robot;
}

fs::path backupFolderFor(const fs::path& programFolder) { return programFolder / "Backups"; }

namespace {

// `name` with " (n)" after its first `stemLength` bytes; n = 1 leaves it as it is.
std::string numberedName(const std::string& name, std::size_t stemLength, int n) {
  if (n == 1) return name;
  return name.substr(0, stemLength) + " (" + std::to_string(n) + ")" + name.substr(stemLength);
}

constexpr int kMostBackupsOfOneName = 10000;

}  // namespace

void convertOldRobot(const fs::path& file, const fs::path& backupFolder) {
  bool written = false;
  try {
    std::error_code ec;
    fs::create_directories(backupFolder, ec);
    if (ec) throw ConversionError(file, "cannot be backed up: " + ec.message());

    // Companions are "<path without its four-character extension>#<slot>.ico" and ".WAV";
    // their names are matched without regard to letter case.
    const std::string pathText = file.string();
    const std::string base = fs::path(pathText.substr(0, pathText.size() >= 4 ? pathText.size() - 4 : 0))
                                 .filename()
                                 .string();
    std::map<std::string, fs::path> folderFiles;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.is_regular_file(ec)) folderFiles.emplace(lowerAscii(entry.path().filename().string()), entry.path());
    }
    if (ec) throw ConversionError(file, "has a folder that cannot be listed: " + ec.message());
    std::array<std::optional<fs::path>, kSlotCount> iconFiles, soundFiles;
    std::vector<fs::path> companions;
    for (int i = 0; i < kSlotCount; ++i) {
      for (auto [files, extension] : {std::pair{&iconFiles, ".ico"}, std::pair{&soundFiles, ".WAV"}}) {
        const auto found = folderFiles.find(lowerAscii(base + "#" + std::to_string(i) + extension));
        if (found == folderFiles.end()) continue;
        (*files)[static_cast<std::size_t>(i)] = found->second;
        companions.push_back(found->second);
      }
    }

    // Backups of robots of the same name from other folders are never replaced: the first
    // number under which neither the robot nor any of its companions has a backup yet.
    const std::string robotName = file.filename().string();
    const std::size_t robotStem = robotName.size() >= 4 ? robotName.size() - 4 : robotName.size();
    int n = 1;
    const auto taken = [&](int candidate) {
      if (fs::exists(backupFolder / numberedName(robotName, robotStem, candidate), ec)) return true;
      return std::any_of(companions.begin(), companions.end(), [&](const fs::path& c) {
        return fs::exists(backupFolder / numberedName(c.filename().string(), base.size(), candidate), ec);
      });
    };
    while (taken(n)) {
      if (++n > kMostBackupsOfOneName)
        throw ConversionError(file, "cannot be backed up: too many backups of this name");
    }
    if (!fs::copy_file(file, backupFolder / numberedName(robotName, robotStem, n), fs::copy_options::none, ec) || ec) {
      throw ConversionError(file, "cannot be backed up: " + ec.message());
    }

    const Bytes raw = detail::readFileBytes(file);
    const std::string text(raw.begin(), raw.end());
    SlotData icons;
    SlotData sounds;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kSlotCount); ++i) {
      if (iconFiles[i]) icons[i] = detail::readFileBytes(*iconFiles[i]);
      if (soundFiles[i]) sounds[i] = detail::readFileBytes(*soundFiles[i]);
    }

    // Replacing the old file in one rename stands for deleting it and writing the new one.
    createRobotFile(file, convertOldRobotText(text, icons, sounds, file));
    written = true;

    for (const fs::path& companion : companions) {
      const fs::path backup = backupFolder / numberedName(companion.filename().string(), base.size(), n);
      if (!fs::copy_file(companion, backup, fs::copy_options::none, ec) || ec || !fs::remove(companion, ec)) {
        throw ConversionError(file, "was converted, but its companion file \"" + companion.string() +
                                        "\" could not be moved into the backups: " + ec.message());
      }
    }
  } catch (const ConversionError& e) {
    throw ConversionError(e.file(), e.problem(), !written);
  } catch (const RobotFileError& e) {
    throw ConversionError(e.file(), e.problem(), !written);
  } catch (const fs::filesystem_error& e) {
    throw ConversionError(file, std::string("could not be converted: ") + e.what(), !written);
  }
}

}  // namespace brakmor::robotfile
