#pragma once
// `bkr tournament --shard I/N --out PART.json`: the pieces a shard adds to a tournament.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "tournament/setup.h"
#include "tournament/shard_file.h"
#include "tournament/unit_runner.h"

namespace brakmor::cli {

// "I/N" with 1 <= I <= N; anything else is refused with the form to use.
tournament::Shard parseShard(const std::string& text);

// Writes the shard's shard file (its outcomes out of the run's `outcomes`) and says where.
void writePart(const tournament::TournamentSetup& setup, const tournament::RunOptions& options, float minutes,
               const std::vector<tournament::UnitOutcome>& outcomes, const std::filesystem::path& file,
               const tournament::ShardKey* key, std::ostream& messages);

}  // namespace brakmor::cli
