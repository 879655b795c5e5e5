#pragma once
// The robot file (.BKR): a 141-byte fixed part of header and position tables, then the
// sounds, the icons, the machine code as signed 16-bit words and the source text.
//
// Positions stored in the file count from 1 (position p is the byte at offset p - 1).
// Robot files are swapped between players, so every position and length is checked
// against the file before use; anything that does not fit throws RobotFileError.
// Every writer keeps the bytes it does not own and replaces the file only once the new
// content is completely written (temporary file in the same folder, then rename).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/hardware_spec.h"
#include "lang/instruction_set.h"

namespace brakmor::robotfile {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kHeaderSize = 27;
inline constexpr std::size_t kFixedPartSize = 141;
inline constexpr int kSlotCount = 10;  // sound slots and icon slots each
inline constexpr std::int32_t kFirstDataPosition = 142;
// Larger files are refused before anything is read into memory.
inline constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

// Byte offsets of the fixed part.
inline constexpr std::size_t kCursorPositionOffset = 27;
inline constexpr std::size_t kSoundStartOffset = 31;
inline constexpr std::size_t kIconStartOffset = 71;
inline constexpr std::size_t kMachineCodeStartOffset = 111;  // IconStart[10]
inline constexpr std::size_t kSourceStartOffset = 115;
inline constexpr std::size_t kSoundPresentOffset = 119;
inline constexpr std::size_t kIconPresentOffset = 129;
inline constexpr std::size_t kRecompileLockOffset = 139;
inline constexpr std::size_t kDronesOffset = 15;

inline constexpr std::uint8_t kDronesIdle = 2;  // fitted, but the program never names DRONE'

// A malformed, unreadable or unwritable robot file. what() names the file and the fault.
class RobotFileError : public std::runtime_error {
 public:
  RobotFileError(const std::filesystem::path& file, const std::string& problem);
  const std::filesystem::path& file() const { return file_; }
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path file_;
  std::string problem_;
};

// The conversion of an old tagged robot stopped; the backup copy of the robot remains.
class ConversionError : public RobotFileError {
 public:
  using RobotFileError::RobotFileError;
  ConversionError(const std::filesystem::path& file, const std::string& problem, bool robotUnchanged)
      : RobotFileError(file, problem), robotUnchanged_(robotUnchanged) {}
  // It stopped before the robot file was rewritten: the file is as it was.
  bool robotUnchanged() const { return robotUnchanged_; }

 private:
  bool robotUnchanged_ = false;
};

// The automatic icon choices of the header.
struct AutoIcons {
  bool shield = false;
  bool death = false;
  bool hit = false;
  bool block = false;
  bool collision = false;

  friend bool operator==(const AutoIcons&, const AutoIcons&) = default;
};

// The 27-byte header. Energy, Damage and Shield are 16-bit in the file, every other
// hardware field one unsigned byte; writing a value that does not fit throws.
struct RobotFileHeader {
  hardware::HardwareSpec hardware;
  std::uint8_t reservedByte = 0;  // offset 7, carried unchanged
  std::int32_t reserved = 0;      // offset 18, carried unchanged
  AutoIcons autoIcons;

  friend bool operator==(const RobotFileHeader&, const RobotFileHeader&) = default;
};

// One table of ten slots; an empty optional is an empty slot (present byte 0).
using SlotData = std::array<std::optional<Bytes>, kSlotCount>;

// Everything a robot file holds, as its readers see it.
struct RobotFile {
  RobotFileHeader header;
  std::int32_t cursorPosition = 0;
  SlotData sounds;  // complete WAV files
  SlotData icons;   // complete .ico files
  // Words from MachineCodeStart up to and including the first END, at most 5000.
  std::vector<lang::InstructionWord> machineCode;
  // Every byte from SourceStart to the end of the file, its line end included (CR LF;
  // a single CR in a converted robot). The editor's text is editorText().
  std::string sourceBytes;
  bool recompileLock = false;
  // Positions as read (1-based); createRobotFile computes its own.
  std::int32_t machineCodeStart = kFirstDataPosition;
  std::int32_t sourceStart = kFirstDataPosition;

  // The source as the code editor receives it: sourceBytes without the last byte, so a
  // compiled robot's text ends with CR.
  std::string editorText() const;
  // (SourceStart - MachineCodeStart) / 2: the word places of the machine code area.
  std::int32_t wordPlaces() const { return (sourceStart - machineCodeStart) / 2; }

  friend bool operator==(const RobotFile&, const RobotFile&) = default;
};

// A robot's name: its file name without folder and without the last four characters
// (the extension).
std::string robotNameOf(const std::filesystem::path& file);

// --- Reading -------------------------------------------------------------------------

// The flag bytes at offsets 10..14, 16, 17 and 22..26 are each 0 or 1. Drones is not
// tested. Fewer than 27 bytes never pass.
bool passesValidityTest(std::span<const std::uint8_t> fileBytes);
// The validity test on a file's first bytes; false when the file cannot be read.
bool isRobotFile(const std::filesystem::path& file);

// Reads and checks the whole file: it must pass the validity test, hold the fixed part,
// and every present slot, the machine code area and the source must lie inside it.
RobotFile readRobotFile(const std::filesystem::path& file);
// Parses bytes already in memory; `file` only names the source in errors.
RobotFile parseRobotFile(std::span<const std::uint8_t> fileBytes,
                         const std::filesystem::path& file);

RobotFileHeader readHeader(const std::filesystem::path& file);
std::vector<lang::InstructionWord> readMachineCode(const std::filesystem::path& file);
bool readRecompileLock(const std::filesystem::path& file);

// --- Creating --------------------------------------------------------------------------

// Writes a complete file with cumulative tables: header, cursor, sounds, icons, the
// machine code words (each must fit 16 bits) and sourceBytes verbatim. The positions
// stored in `robot` are ignored. Replaces an existing file atomically.
void createRobotFile(const std::filesystem::path& file, const RobotFile& robot);
// The byte image createRobotFile writes.
Bytes buildRobotFile(const RobotFile& robot, const std::filesystem::path& nameForErrors);

// New Robot and Save Robot As: a copy of an existing robot file (the template, or the
// robot being saved under a new name), written via a temporary file.
void copyRobotFile(const std::filesystem::path& from, const std::filesystem::path& to);

// --- Writers, each rewriting only what it owns -----------------------------------------

// Hardware Store: the whole 27-byte header at offset 0.
void writeHeader(const std::filesystem::path& file, const RobotFileHeader& header);

// Recording Studio: new SoundPresent, SoundStart and sound data; the icon table,
// MachineCodeStart and SourceStart shift by the change in total sound length.
void writeSounds(const std::filesystem::path& file, const SlotData& sounds);

// Icon Factory: new IconPresent, IconStart[0..9] and icon data; the machine code and
// source move and MachineCodeStart and SourceStart shift by the change in icon length.
// With a header (automatic icon choices, turret), it is written in the same rewrite.
void writeIcons(const std::filesystem::path& file, const SlotData& icons,
                const std::optional<RobotFileHeader>& header = std::nullopt);

// Recompile Lock: RecompileLockFlag as 16-bit 1 or 0.
void writeRecompileLock(const std::filesystem::path& file, bool locked);

// What the compiler hands over for storing.
struct CompiledProgram {
  // Encoded words, at most 5000, the last one END; written from MachineCodeStart on.
  std::vector<std::int16_t> words;
  // Word places of the area: the token count n. Larger than words.size() when the
  // program was cut at 5000 words; the places after the words keep filler bytes.
  std::int32_t wordPlaces = 0;
  // The token list names DRONE'; drives the Drones byte.
  bool namesDrone = false;
};

// The compile's store: keeps every byte before MachineCodeStart, writes 2n filler
// bytes (space) overwritten by the words, then `source` and CR LF; updates SourceStart,
// CursorPosition and the Drones byte (non-zero without DRONE' -> 2; 2 with DRONE' -> 1).
// `source` is the editor text with its one trailing CR already removed.
void storeCompiledProgram(const std::filesystem::path& file, const CompiledProgram& program,
                          std::string_view source, std::int32_t cursorPosition);

// A new robot in one write: `robot` (its code and source are ignored) with the program
// stored as storeCompiledProgram would store it, cursor at 0. A robot file that is
// replaced is never left half made, not even by a process killed between two writes.
void createCompiledRobotFile(const std::filesystem::path& file, const RobotFile& robot,
                             const CompiledProgram& program, std::string_view source);

// Closing the editor without compiling: keeps every byte before SourceStart (machine
// code and SourceStart unchanged), writes CursorPosition, then `source` and CR LF.
void storeSourceOnly(const std::filesystem::path& file, std::string_view source,
                     std::int32_t cursorPosition);

// The Drones byte after a compile.
std::uint8_t dronesAfterCompile(std::uint8_t drones, bool namesDrone);

// --- Old tagged format -------------------------------------------------------------------

// Where the converter keeps its backups: the "Backups" folder of the program folder.
std::filesystem::path backupFolderFor(const std::filesystem::path& programFolder);

// Converts an old tagged robot at `file` into a robot file at the same path. Backs the
// old file up into `backupFolder` (created if missing), reads the companion files
// "<file minus extension>#<i>.ico" and "#<i>.WAV", writes the new file, then moves the
// companions into `backupFolder`. A backup never replaces an earlier one: when a robot of
// the same name was backed up before, the robot and its companions are kept as
// "NAME (2).EXT", "NAME (2)#i.ico" and so on. Throws ConversionError; the backup then remains.
void convertOldRobot(const std::filesystem::path& file, const std::filesystem::path& backupFolder);

// The new file's content for old tagged text and companion data (no file access).
RobotFile convertOldRobotText(std::string_view text, const SlotData& icons, const SlotData& sounds,
                              const std::filesystem::path& nameForErrors);

}  // namespace brakmor::robotfile
