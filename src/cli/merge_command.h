#pragma once
// `bkr merge PART.json...`: the parts of a tournament played in shards, checked to be of one
// run and to cover it exactly once, become the results and log files the run would have
// written in one piece.

#include <iosfwd>
#include <string>
#include <vector>

namespace brakmor::cli {

struct MergeCommand {
  std::vector<std::string> parts;
  std::string folder;   // the robot files for the Winners' Circle; default: where part 1 read them
  std::string results;  // default: "Tournament Results.txt" in the program folder
  int jobs = 0;         // 0: every core
  double verify = 0.01;  // the share of each part's units replayed, at least one
  std::string key;       // a key file: every part must be signed with it
};

// Returns the exit code: 0 done, 1 refused, 130 stopped by Ctrl+C.
int runMergeCommand(const MergeCommand& command, std::ostream& out, std::ostream& messages);

}  // namespace brakmor::cli
