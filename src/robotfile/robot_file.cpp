/*
 * Turns robot files into RobotFile values and back, and rewrites single parts of a file on disk.
 * Reading checks the flag bytes, the fixed part and the position tables before any slot, word or
 * source text is copied out. Each writer loads or builds the complete byte image in memory, lets
 * its checks throw there, and hands the result to replaceFile as its last step. When a part
 * changes length, the parts behind it move as one block and their stored positions shift by the
 * same amount. Stored positions count from 1, so most conversions to a vector offset subtract 1.
 */
#include "robotfile/robot_file.h"

#include <algorithm>
#include <limits>

#include "lang/compiler.h"
#include "robotfile/file_bytes.h"

namespace brakmor::robotfile {

namespace fs = std::filesystem;
using detail::getI16;
using detail::getI32;
using detail::getU8;
using detail::putI16;
using detail::putI32;

// what() joins the quoted path and the problem into one sentence, so a problem text has to start
// with a verb, as in "has ..." or "is ...".
RobotFileError::RobotFileError(const fs::path& file, const std::string& problem)
    : std::runtime_error("Robot file \"" + file.string() + "\" " + problem), file_(file), problem_(problem) {}

std::string RobotFile::editorText() const {
  // Exactly one byte goes, whatever it is: "HI\r\n" becomes "HI\r", and a source ending in a
  // single CR loses that CR.
  return sourceBytes.empty() ? std::string{} : sourceBytes.substr(0, sourceBytes.size() - 1);
}

namespace {

// Offset 15, the Drones byte, is left out because dronesAfterCompile can store 2 there, which a
// 0-or-1 test would refuse. The highest offset, 26, is the last byte of the header, so a size
// check against kHeaderSize covers them all.
constexpr std::array<std::size_t, 12> kValidityFlagOffsets = {10, 11, 12, 13, 14, 16, 17, 22, 23, 24, 25, 26};

// The position tables of the fixed part.
struct Tables {
  // A slot stores no length: it ends where the next one starts. Sound 9 has no successor in this
  // table and ends at iconStart[0]; icon 9 ends at iconStart[10].
  std::array<std::int32_t, kSlotCount> soundStart{};
  std::array<std::int32_t, kSlotCount + 1> iconStart{};  // entry 10 is MachineCodeStart
  std::int32_t sourceStart = 0;
  std::array<bool, kSlotCount> soundPresent{};
  std::array<bool, kSlotCount> iconPresent{};
};

void requireFixedPart(std::span<const std::uint8_t> bytes, const fs::path& file) {
  if (bytes.size() < kFixedPartSize) {
    throw RobotFileError(file, "is " + std::to_string(bytes.size()) + " bytes long, shorter than the " +
                                   std::to_string(kFixedPartSize) + "-byte fixed part");
  }
}

Tables readTables(std::span<const std::uint8_t> b) {
  Tables t;
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    t.soundStart[i] = getI32(b, kSoundStartOffset + 4 * i);
    // Only the value 1 marks a slot as present. Any other byte reads as an empty slot, and
    // putTables later writes it back as 0.
    t.soundPresent[i] = getU8(b, kSoundPresentOffset + i) == 1;
    t.iconPresent[i] = getU8(b, kIconPresentOffset + i) == 1;
  }
  // The loop runs one past the slots on purpose: entry 10 sits at 71 + 4 * 10 = 111, which is
  // kMachineCodeStartOffset.
  for (std::size_t i = 0; i <= kSlotCount; ++i) t.iconStart[i] = getI32(b, kIconStartOffset + 4 * i);
  t.sourceStart = getI32(b, kSourceStartOffset);
  return t;
}

// Touches offsets 31 to 138 only, so the header, the cursor position and the recompile lock
// already in `b` survive. The buffer must already hold the fixed part.
void putTables(std::span<std::uint8_t> b, const Tables& t) {
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    putI32(b, kSoundStartOffset + 4 * i, t.soundStart[i]);
    b[kSoundPresentOffset + i] = t.soundPresent[i] ? 1 : 0;
    b[kIconPresentOffset + i] = t.iconPresent[i] ? 1 : 0;
  }
  for (std::size_t i = 0; i <= kSlotCount; ++i) putI32(b, kIconStartOffset + 4 * i, t.iconStart[i]);
  putI32(b, kSourceStartOffset, t.sourceStart);
}

// A stored position that must lie in the variable part, at most one past the last byte.
void requirePosition(const fs::path& file, const std::string& what, std::int64_t position, std::size_t fileSize) {
  // One past the last byte is allowed because an empty run or an empty source starts there: in a
  // 141-byte file position 142 passes and 143 throws. The size is cast to a signed type so that
  // negative positions compare correctly.
  if (position < kFirstDataPosition || position - 1 > static_cast<std::int64_t>(fileSize)) {
    throw RobotFileError(file, "has " + what + " at position " + std::to_string(position) +
                                   ", outside the file's data (" + std::to_string(kFirstDataPosition) + " to " +
                                   std::to_string(fileSize + 1) + ")");
  }
}

// Data of a present slot: positions start up to, not including, end.
std::span<const std::uint8_t> slotRun(std::span<const std::uint8_t> b, const fs::path& file, const std::string& what,
                                      std::int32_t start, std::int32_t end) {
  requirePosition(file, "the start of " + what, start, b.size());
  requirePosition(file, "the end of " + what, end, b.size());
  // Has to come before the subtraction below, where a negative length cast to size_t would become
  // a huge count. Equal positions are fine and give an empty run.
  if (end < start) {
    throw RobotFileError(file, "has " + what + " ending at position " + std::to_string(end) +
                                   " before its start " + std::to_string(start) + " (negative length)");
  }
  // With start 142 and end 152 this is the 10 bytes from offset 141 on. The span only points into
  // `b`; parseRobotFile copies it into the slot.
  return b.subspan(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start));
}

void requireOrder(const fs::path& file, const std::string& first, std::int32_t firstPosition, const std::string& second,
                  std::int32_t secondPosition) {
  // Equal positions pass, since a part of the file may be empty.
  if (secondPosition < firstPosition) {
    throw RobotFileError(file, "has " + second + " " + std::to_string(secondPosition) + " before " + first + " " +
                                   std::to_string(firstPosition));
  }
}

// A slot's run [start, end) must lie within its part of the file, [first, last).
void requireInside(const fs::path& file, const std::string& what, std::int32_t start, std::int32_t end,
                   const std::string& part, std::int32_t first, std::int32_t last) {
  // Both ends are exclusive, so a run may stop exactly where its part stops.
  if (start < first || end > last) {
    throw RobotFileError(file, "has " + what + " at positions " + std::to_string(start) + " to " +
                                   std::to_string(end) + ", overlapping other parts of the file (" + part +
                                   " lies between " + std::to_string(first) + " and " + std::to_string(last) + ")");
  }
}

// Narrows a computed position to the 32 bits the tables hold. Callers add and subtract in 64 bits,
// so an oversized sum arrives here intact instead of overflowing first. Whether the position lies
// inside a file is a separate question, answered by requirePosition.
std::int32_t toPosition(const fs::path& file, std::int64_t value) {
  if (value < 1 || value > std::numeric_limits<std::int32_t>::max()) {
    throw RobotFileError(file, "would need position " + std::to_string(value) + ", which a robot file cannot hold");
  }
  return static_cast<std::int32_t>(value);
}

// The offsets here and in putHeader have to stay in step, the two reserved fields included: they
// are carried through so that reading a header and writing it back keeps them.
RobotFileHeader headerFrom(std::span<const std::uint8_t> b) {
  RobotFileHeader h;
  auto& hw = h.hardware;
  hw.energy = getI16(b, 0);
  hw.damage = getI16(b, 2);
  hw.shield = getI16(b, 4);
  hw.proSpeed = getU8(b, 6);
  h.reservedByte = getU8(b, 7);
  hw.turret = getU8(b, 8);
  hw.bullets = getU8(b, 9);
  hw.missiles = getU8(b, 10);
  hw.tacNukes = getU8(b, 11);
  hw.hellbores = getU8(b, 12);
  hw.mines = getU8(b, 13);
  hw.stunners = getU8(b, 14);
  hw.drones = getU8(b, 15);
  hw.lasers = getU8(b, 16);
  hw.probes = getU8(b, 17);
  h.reserved = getI32(b, 18);
  h.autoIcons.shield = getU8(b, 22) != 0;
  h.autoIcons.death = getU8(b, 23) != 0;
  h.autoIcons.hit = getU8(b, 24) != 0;
  h.autoIcons.block = getU8(b, 25) != 0;
  h.autoIcons.collision = getU8(b, 26) != 0;
  return h;
}

// May throw after some bytes of `b` are already changed. That does no harm to the file, because
// callers pass a buffer in memory and replace the file only after this returns.
void putHeader(std::span<std::uint8_t> b, const RobotFileHeader& h, const fs::path& file) {
  const auto word = [&](std::size_t at, std::int32_t v, const char* name) {
    // Checked before the cast, which would otherwise wrap silently: 40000 would be stored as
    // -25536.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max()) {
      throw RobotFileError(file, std::string("cannot store ") + name + " " + std::to_string(v) + " in 16 bits");
    }
    putI16(b, at, static_cast<std::int16_t>(v));
  };
  const auto byte = [&](std::size_t at, std::int32_t v, const char* name) {
    if (v < 0 || v > 255) {
      throw RobotFileError(file, std::string("cannot store ") + name + " " + std::to_string(v) + " in one byte");
    }
    b[at] = static_cast<std::uint8_t>(v);
  };
  const auto& hw = h.hardware;
  word(0, hw.energy, "Energy");
  word(2, hw.damage, "Damage");
  word(4, hw.shield, "Shield");
  byte(6, hw.proSpeed, "ProSpeed");
  b[7] = h.reservedByte;
  byte(8, hw.turret, "Turret");
  byte(9, hw.bullets, "Bullets");
  byte(10, hw.missiles, "Missiles");
  byte(11, hw.tacNukes, "TacNukes");
  byte(12, hw.hellbores, "Hellbores");
  byte(13, hw.mines, "Mines");
  byte(14, hw.stunners, "Stunners");
  byte(15, hw.drones, "Drones");
  byte(16, hw.lasers, "Lasers");
  byte(17, hw.probes, "Probes");
  putI32(b, 18, h.reserved);
  b[22] = h.autoIcons.shield ? 1 : 0;
  b[23] = h.autoIcons.death ? 1 : 0;
  b[24] = h.autoIcons.hit ? 1 : 0;
  b[25] = h.autoIcons.block ? 1 : 0;
  b[26] = h.autoIcons.collision ? 1 : 0;
}

std::vector<lang::InstructionWord> machineCodeFrom(std::span<const std::uint8_t> b, std::int32_t machineCodeStart) {
  std::vector<lang::InstructionWord> code;
  // The caller must have passed machineCodeStart through requirePosition. That keeps `first` at or
  // below b.size(), so the unsigned subtraction in the next line cannot wrap.
  const std::size_t first = static_cast<std::size_t>(machineCodeStart - 1);
  // Rounds down to whole words, so a single leftover byte at the end of the file is never read as
  // half a word.
  const std::size_t available = (b.size() - first) / 2;
  const std::size_t count = std::min<std::size_t>(available, lang::kCodeSize);
  for (std::size_t i = 0; i < count; ++i) {
    const lang::InstructionWord w = getI16(b, first + 2 * i);
    code.push_back(w);
    // The END word is pushed before the test, so it is part of the result. Without an END the loop
    // stops at kCodeSize words or at the end of the file.
    if (w == lang::op::End) break;
  }
  return code;
}

// Every stored source ends with this line end.
constexpr std::string_view kLineEnd = "\r\n";

// The limit applies to the text alone, without the line end added on storing. Callers run this
// before replaceFile, which is what makes the message's "the file is unchanged" true.
void requireStorableSource(const fs::path& file, std::string_view source) {
  if (source.size() > lang::kMaxSourceSize) {
    throw RobotFileError(file, "cannot store a source of " + std::to_string(source.size()) +
                                   " bytes: a robot's source holds at most " + std::to_string(lang::kMaxSourceSize) +
                                   " bytes; the file is unchanged");
  }
}

// Reads a robot file for a writer: it must at least hold the fixed part.
Bytes readForRewrite(const fs::path& file) {
  Bytes bytes = detail::readFileBytes(file);
  requireFixedPart(bytes, file);
  return bytes;
}

void appendBytes(Bytes& out, std::span<const std::uint8_t> data) { out.insert(out.end(), data.begin(), data.end()); }
void appendText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Concatenates the present slots and gives their cumulative start positions from `first`.
std::int64_t layOutSlots(const SlotData& slots, std::int64_t first, std::span<std::int32_t> starts,
                         std::array<bool, kSlotCount>& present, Bytes& data, const fs::path& file) {
  std::int64_t position = first;
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    // Empty slots get the running position too, because the slot before them needs it as its end.
    // From 142 with 100 bytes in slot 0, nothing in slot 1 and 50 bytes in slot 2, the starts are
    // 142, 242, 242, and 292 from slot 3 on.
    starts[i] = toPosition(file, position);
    present[i] = slots[i].has_value();
    if (slots[i]) {
      appendBytes(data, *slots[i]);
      position += static_cast<std::int64_t>(slots[i]->size());
    }
  }
  // One past the last slot byte, which is where the next part of the file begins.
  return position;
}

}  // namespace

// --- Reading ------------------------------------------------------------------------------

bool passesValidityTest(std::span<const std::uint8_t> fileBytes) {
  // Must come first: the test below indexes up to offset 26.
  if (fileBytes.size() < kHeaderSize) return false;
  return std::all_of(kValidityFlagOffsets.begin(), kValidityFlagOffsets.end(),
                     [&](std::size_t at) { return fileBytes[at] <= 1; });
}

bool isRobotFile(const fs::path& file) {
  // With an error code, a missing path or a folder answers false here instead of throwing.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  try {
    return passesValidityTest(detail::readFileBytes(file));
  } catch (const RobotFileError&) {
    return false;
  }
}

RobotFile parseRobotFile(std::span<const std::uint8_t> b, const fs::path& file) {
  if (!passesValidityTest(b)) {
    // Below 27 bytes this call always throws, so a short file is reported by its length and the
    // loop below never indexes past the end. Files of 27 to 140 bytes with good flags are caught
    // by the second call further down.
    if (b.size() < kHeaderSize) requireFixedPart(b, file);
    for (const std::size_t at : kValidityFlagOffsets) {
      if (b[at] > 1) {
        throw RobotFileError(file, "is not a robot file: the flag byte at offset " + std::to_string(at) + " holds " +
                                       std::to_string(b[at]) + " instead of 0 or 1");
      }
    }
  }
  requireFixedPart(b, file);
  const Tables t = readTables(b);

  RobotFile robot;
  robot.header = headerFrom(b);
  robot.cursorPosition = getI32(b, kCursorPositionOffset);
  robot.recompileLock = getU8(b, kRecompileLockOffset) != 0;
  robot.machineCodeStart = t.iconStart[kSlotCount];
  robot.sourceStart = t.sourceStart;
  requirePosition(file, "MachineCodeStart", robot.machineCodeStart, b.size());
  requirePosition(file, "SourceStart", robot.sourceStart, b.size());
  requireOrder(file, "MachineCodeStart", robot.machineCodeStart, "SourceStart", robot.sourceStart);
  // The writers keep sounds before IconStart[0] and icons before the machine code, and
  // move each part as a whole: a slot reaching into the next part would be cut or point
  // past the end after the next compile, so such a file is refused here.
  const bool anySlot = std::find(t.soundPresent.begin(), t.soundPresent.end(), true) != t.soundPresent.end() ||
                       std::find(t.iconPresent.begin(), t.iconPresent.end(), true) != t.iconPresent.end();
  // IconStart[0] is checked only when some slot is present. Without slots nothing is cut out by
  // it, so a file with an unusable value there still loads.
  if (anySlot) {
    requirePosition(file, "IconStart[0]", t.iconStart[0], b.size());
    requireOrder(file, "IconStart[0]", t.iconStart[0], "MachineCodeStart", robot.machineCodeStart);
  }
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    if (t.soundPresent[i]) {
      const std::string what = "sound " + std::to_string(i);
      const std::int32_t end = i + 1 < kSlotCount ? t.soundStart[i + 1] : t.iconStart[0];
      const auto run = slotRun(b, file, what, t.soundStart[i], end);
      requireInside(file, what, t.soundStart[i], end, "the sound data", kFirstDataPosition, t.iconStart[0]);
      robot.sounds[i] = Bytes(run.begin(), run.end());
    }
    if (t.iconPresent[i]) {
      const std::string what = "icon " + std::to_string(i);
      const auto run = slotRun(b, file, what, t.iconStart[i], t.iconStart[i + 1]);
      requireInside(file, what, t.iconStart[i], t.iconStart[i + 1], "the icon data", t.iconStart[0],
                    robot.machineCodeStart);
      robot.icons[i] = Bytes(run.begin(), run.end());
    }
  }
  robot.machineCode = machineCodeFrom(b, robot.machineCodeStart);
  // SourceStart may be one past the last byte; the subspan is then empty and so is the source.
  const auto source = b.subspan(static_cast<std::size_t>(robot.sourceStart - 1));
  robot.sourceBytes.assign(source.begin(), source.end());
  return robot;
}

RobotFile readRobotFile(const fs::path& file) { return parseRobotFile(detail::readFileBytes(file), file); }

// Goes through the full parse, so a file with a broken slot table yields no header either.
RobotFileHeader readHeader(const fs::path& file) { return readRobotFile(file).header; }

std::vector<lang::InstructionWord> readMachineCode(const fs::path& file) { return readRobotFile(file).machineCode; }

bool readRecompileLock(const fs::path& file) {
  // Needs only the fixed part: neither the flag bytes nor the position tables are checked here.
  const Bytes b = readForRewrite(file);
  return getU8(b, kRecompileLockOffset) != 0;
}

// --- Creating -----------------------------------------------------------------------------

Bytes buildRobotFile(const RobotFile& robot, const fs::path& nameForErrors) {
  // The fixed part is reserved first, so the data appended later starts at offset 141, which is
  // position 142, the value layOutSlots counts from.
  Bytes out(kFixedPartSize, 0);
  putHeader(out, robot.header, nameForErrors);
  putI32(out, kCursorPositionOffset, robot.cursorPosition);
  putI16(out, kRecompileLockOffset, robot.recompileLock ? 1 : 0);

  Tables t;
  Bytes data;
  const std::int64_t iconsFirst =
      layOutSlots(robot.sounds, kFirstDataPosition, t.soundStart, t.soundPresent, data, nameForErrors);
  // Icons continue at the position where the sounds ended and go into the same `data` buffer. Only
  // the first ten entries are filled here; entry 10 is set below from the returned end.
  const std::int64_t codeFirst = layOutSlots(robot.icons, iconsFirst, std::span(t.iconStart).first(kSlotCount),
                                             t.iconPresent, data, nameForErrors);
  t.iconStart[kSlotCount] = toPosition(nameForErrors, codeFirst);
  // Two bytes per word: with code at 142 and 3 words, the source starts at 148.
  t.sourceStart = toPosition(nameForErrors, codeFirst + 2 * static_cast<std::int64_t>(robot.machineCode.size()));
  putTables(out, t);
  appendBytes(out, data);
  for (const lang::InstructionWord w : robot.machineCode) {
    if (w < std::numeric_limits<std::int16_t>::min() || w > std::numeric_limits<std::int16_t>::max()) {
      throw RobotFileError(nameForErrors, "cannot store the word " + std::to_string(w) + " in 16 bits");
    }
    const std::size_t at = out.size();
    // The two bytes must exist before putI16 writes into them.
    out.resize(at + 2);
    putI16(out, at, static_cast<std::int16_t>(w));
  }
  appendText(out, robot.sourceBytes);
  return out;
}

void createRobotFile(const fs::path& file, const RobotFile& robot) {
  // The image is built completely before replaceFile is called, so a value that does not fit
  // throws while an existing file is still untouched.
  detail::replaceFile(file, buildRobotFile(robot, file));
}

// Copies byte for byte without parsing, so the source file is not tested for being a robot file.
void copyRobotFile(const fs::path& from, const fs::path& to) { detail::replaceFile(to, detail::readFileBytes(from)); }

// --- Writers --------------------------------------------------------------------------------

void writeHeader(const fs::path& file, const RobotFileHeader& header) {
  Bytes b = readForRewrite(file);
  // Overwrites the header in place. No byte moves, so the position tables stay valid.
  putHeader(b, header, file);
  detail::replaceFile(file, b);
}

void writeSounds(const fs::path& file, const SlotData& sounds) {
  const Bytes old = readForRewrite(file);
  Tables t = readTables(old);
  // The old sound data is everything between the fixed part and the first icon position.
  const std::int32_t oldSoundEnd = t.iconStart[0];
  requirePosition(file, "IconStart[0]", oldSoundEnd, old.size());

  Bytes data;
  const std::int64_t newEnd = layOutSlots(sounds, kFirstDataPosition, t.soundStart, t.soundPresent, data, file);
  const std::int64_t delta = newEnd - oldSoundEnd;
  // Covers entry 10 as well, so MachineCodeStart moves along. If 100 bytes of sound become 40, the
  // end goes from 242 to 182, delta is -60, and a source at 1000 moves to 940.
  for (auto& start : t.iconStart) start = toPosition(file, start + delta);
  t.sourceStart = toPosition(file, t.sourceStart + delta);

  Bytes out(old.begin(), old.begin() + kFixedPartSize);
  putTables(out, t);
  appendBytes(out, data);
  // Icons, machine code and source follow as one unchanged block.
  appendBytes(out, std::span(old).subspan(static_cast<std::size_t>(oldSoundEnd - 1)));
  detail::replaceFile(file, out);
}

void writeIcons(const fs::path& file, const SlotData& icons, const std::optional<RobotFileHeader>& header) {
  const Bytes old = readForRewrite(file);
  Tables t = readTables(old);
  const std::int32_t iconsFirst = t.iconStart[0];
  // Kept apart because entry 10 is overwritten below, while the shift of SourceStart and the tail
  // copy both need the old value.
  const std::int32_t oldCodeStart = t.iconStart[kSlotCount];
  requirePosition(file, "IconStart[0]", iconsFirst, old.size());
  requirePosition(file, "MachineCodeStart", oldCodeStart, old.size());
  if (oldCodeStart < iconsFirst) {
    throw RobotFileError(file, "has MachineCodeStart " + std::to_string(oldCodeStart) + " before IconStart[0] " +
                                   std::to_string(iconsFirst));
  }

  Bytes data;
  // Layout starts at the old IconStart[0], so that entry keeps its value and the sounds in front
  // of it need no change.
  const std::int64_t newCodeStart = layOutSlots(icons, iconsFirst, std::span(t.iconStart).first(kSlotCount),
                                                t.iconPresent, data, file);
  t.iconStart[kSlotCount] = toPosition(file, newCodeStart);
  t.sourceStart = toPosition(file, t.sourceStart + (newCodeStart - oldCodeStart));

  // Keeps the fixed part and the sounds. iconsFirst was checked to be at least 142, so `out` has
  // the 141 bytes that putTables and putHeader write into.
  Bytes out(old.begin(), old.begin() + (iconsFirst - 1));
  putTables(out, t);
  if (header) putHeader(out, *header, file);
  appendBytes(out, data);
  appendBytes(out, std::span(old).subspan(static_cast<std::size_t>(oldCodeStart - 1)));
  detail::replaceFile(file, out);
}

void writeRecompileLock(const fs::path& file, bool locked) {
  Bytes b = readForRewrite(file);
  putI16(b, kRecompileLockOffset, locked ? 1 : 0);
  detail::replaceFile(file, b);
}

// Zero stays zero even when the program names a drone. A 1 becomes 2 after a compile that does not
// name it and returns to 1 after one that does; other non-zero values are kept while it is named.
std::uint8_t dronesAfterCompile(std::uint8_t drones, bool namesDrone) {
  if (drones != 0 && !namesDrone) return kDronesIdle;
  if (namesDrone && drones == kDronesIdle) return 1;
  return drones;
}

namespace {

// The compile's store on a robot file's bytes.
Bytes withCompiledProgram(const Bytes& old, const fs::path& file, const CompiledProgram& program,
                          std::string_view source, std::int32_t cursorPosition) {
  // The negative test must precede the cast of wordPlaces to size_t, which would turn -1 into a
  // huge limit that any program fits.
  if (program.words.size() > static_cast<std::size_t>(lang::kCodeSize) || program.wordPlaces < 0 ||
      program.words.size() > static_cast<std::size_t>(program.wordPlaces)) {
    throw RobotFileError(file, "cannot store " + std::to_string(program.words.size()) + " words in " +
                                   std::to_string(program.wordPlaces) + " word places");
  }
  requireStorableSource(file, source);
  const std::int32_t codeStart = getI32(old, kMachineCodeStartOffset);
  requirePosition(file, "MachineCodeStart", codeStart, old.size());
  // SourceStart follows the word places, not the words written, so the area keeps its full size
  // when the program was cut. With code at 142 and 3 places, the source starts at 148.
  const std::int32_t sourceStart = toPosition(file, codeStart + 2 * static_cast<std::int64_t>(program.wordPlaces));
  detail::requireReadableSize(file, sourceStart - 1 + source.size() + kLineEnd.size());

  // Drops the old code and source. codeStart is at least 142, so the fixed part is always kept and
  // the table writes below stay inside it.
  Bytes out(old.begin(), old.begin() + (codeStart - 1));
  // Fills every word place with spaces first; the loop then overwrites the leading ones, and
  // places beyond words.size() keep the filler.
  out.resize(out.size() + 2 * static_cast<std::size_t>(program.wordPlaces), ' ');
  for (std::size_t i = 0; i < program.words.size(); ++i) putI16(out, codeStart - 1 + 2 * i, program.words[i]);
  appendText(out, source);
  appendText(out, kLineEnd);
  putI32(out, kSourceStartOffset, sourceStart);
  putI32(out, kCursorPositionOffset, cursorPosition);
  // Works from the Drones byte carried over from the old image, so the result depends on the
  // previous compile as well as on this one.
  out[kDronesOffset] = dronesAfterCompile(out[kDronesOffset], program.namesDrone);
  return out;
}

}  // namespace

void storeCompiledProgram(const fs::path& file, const CompiledProgram& program, std::string_view source,
                          std::int32_t cursorPosition) {
  detail::replaceFile(file, withCompiledProgram(readForRewrite(file), file, program, source, cursorPosition));
}

void createCompiledRobotFile(const fs::path& file, const RobotFile& robot, const CompiledProgram& program,
                             std::string_view source) {
  // buildRobotFile supplies the header, slots and lock. Its code and source are then cut off at
  // MachineCodeStart, yet the words in `robot` must still fit 16 bits or the build throws.
  detail::replaceFile(file, withCompiledProgram(buildRobotFile(robot, file), file, program, source, 0));
}

void storeSourceOnly(const fs::path& file, std::string_view source, std::int32_t cursorPosition) {
  requireStorableSource(file, source);
  const Bytes old = readForRewrite(file);
  const std::int32_t sourceStart = getI32(old, kSourceStartOffset);
  requirePosition(file, "SourceStart", sourceStart, old.size());
  detail::requireReadableSize(file, sourceStart - 1 + source.size() + kLineEnd.size());

  // The cut is at SourceStart itself, so machine code and tables stay as they are and only the
  // cursor position changes in the kept part.
  Bytes out(old.begin(), old.begin() + (sourceStart - 1));
  putI32(out, kCursorPositionOffset, cursorPosition);
  appendText(out, source);
  appendText(out, kLineEnd);
  detail::replaceFile(file, out);
}

std::string robotNameOf(const std::filesystem::path& file) {
  const std::string f = file.filename().string();
  // Cuts four characters without looking for a dot: "ROVER.BKR" gives "ROVER", while a name of
  // four characters or fewer gives an empty string.
  return f.size() > 4 ? f.substr(0, f.size() - 4) : std::string();
}

}  // namespace brakmor::robotfile
