#pragma once
// Playing the battles of a record again, without display, from what its header says (seed,
// generator, rules, robot files, what the arena kept) and comparing every line with what the
// battle computes: the set-up, the drawing calls, the robots' and projectiles' lines and the
// fingerprint of the whole state. Proof that a record is what those robots do.
//
// The record is untrusted: it is read line by line against the battle being played, so
// nothing is held beyond one line and one chronon, and no size in it is used to allocate.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace brakmor::record {

// The record says something the battle played again does not ("chronon 50: robot 2 x 131
// recorded, 130 played"), or it cannot be played again (an older record, a missing or
// different robot file).
class RecordNotVerified : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the robot files come from: each recorded robot takes the given file of its recorded
// name, else a given file with its recorded SHA-256, else the file of its recorded name in
// `folder` (the record's own). Every file must have the recorded SHA-256.
struct RobotFileSource {
  std::filesystem::path folder;
  std::vector<std::filesystem::path> given;
};

// Told, battle by battle (1, 2, ... for a record of `bkr battle --repeat`), that a battle of
// `chronons` chronons is identical.
using BattleVerified = std::function<void(int battle, int chronons)>;


// Throws BattleRecordError (the line and the problem) for a malformed record, and
// RecordNotVerified for the first difference.
void verifyBattleRecord(std::istream& record, const RobotFileSource& files, const BattleVerified& verified);
// Also throws std::runtime_error when the file cannot be opened; robot files are looked for
// beside it.
void verifyBattleRecordFile(const std::filesystem::path& record, const std::vector<std::filesystem::path>& robotFiles,
                            const BattleVerified& verified);

}  // namespace brakmor::record
