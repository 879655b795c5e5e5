// Robot files survive a kill: every writer, killed at a random moment while it rewrites a
// robot over and over, leaves the old or the new file byte for byte, and the next
// successful write in the folder removes what the killed writers left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "robot_file_fixture.h"

namespace brakmor::robotfile::test {
namespace {

namespace fs = std::filesystem;

// Fewer under the sanitizers, whose helper takes several times as long to start.
constexpr int kKillsPerWriter = BRAKMOR_KILLS_PER_WRITER;

// Runs the helper to its end; false when it failed.
bool rewrite(const std::string& kind, const fs::path& file, int steps) {
  const std::string command = std::string(BRAKMOR_REWRITE_ROBOT) + " " + kind + " '" + file.string() + "' " +
                              std::to_string(steps) + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// Starts the helper rewriting without end, times its second rewrite, lets it go on for
// `share` (0..1) of two more and kills it: whatever the build's speed, the kills spread
// over every step of a rewrite.
void killWhileRewriting(const std::string& kind, const fs::path& file, double share) {
  int lines[2];
  ASSERT_EQ(::pipe(lines), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(lines[1], STDOUT_FILENO);
    ::close(lines[0]);
    ::execl(BRAKMOR_REWRITE_ROBOT, "rewrite_robot", kind.c_str(), file.c_str(), "0", nullptr);
    ::_exit(127);
  }
  ::close(lines[1]);
  const auto rewritten = [&] {
    char line[10];
    return ::read(lines[0], line, sizeof line) == sizeof line;  // "rewritten\n"
  };
  const bool first = rewritten();
  const auto start = std::chrono::steady_clock::now();
  const bool second = first && rewritten();
  const auto rewrite = std::chrono::steady_clock::now() - start;
  std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(2 * share * rewrite));
  ::kill(child, SIGKILL);
  ::close(lines[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(second) << kind << " stopped before its second rewrite";
  ASSERT_TRUE(WIFSIGNALED(status)) << kind << " ended by itself";
}

class KillTest : public TempFolderTest {
 protected:
  std::size_t temporaryFiles() const {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder()))
      if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(KillTest, EveryWriterLeavesTheOldOrTheNewFile) {
  std::mt19937 random(std::random_device{}());
  for (const std::string kind : {"new", "compile", "source", "hardware", "icons", "sounds"}) {
    SCOPED_TRACE(kind);
    const fs::path file = folder() / (kind + ".BKR");
    ASSERT_TRUE(rewrite(kind, file, -1));
    const Bytes first = slurp(file);
    ASSERT_TRUE(rewrite(kind, file, 1));
    const Bytes second = slurp(file);
    ASSERT_NE(first, second);
    ASSERT_TRUE(rewrite(kind, file, 2));  // to the second and back
    ASSERT_EQ(slurp(file), first);

    int old = 0, renewed = 0, leftTemporary = 0;
    for (int n = 0; n < kKillsPerWriter; ++n) {
      const Bytes before = slurp(file);
      killWhileRewriting(kind, file, std::uniform_real_distribution<double>(0, 1)(random));
      const Bytes after = slurp(file);
      ASSERT_TRUE(after == first || after == second) << "kill " << n << " left " << after.size() << " bytes";
      (after == before ? old : renewed) += 1;
      if (temporaryFiles() > 0) ++leftTemporary;
    }
    std::cout << kind << ": " << kKillsPerWriter << " kills, " << old << " left the file as it was, " << renewed
              << " the rewritten one; " << leftTemporary << " killed a write under way\n";
    ASSERT_TRUE(rewrite(kind, file, 1));
    EXPECT_EQ(temporaryFiles(), 0u);
  }
}

}  // namespace
}  // namespace brakmor::robotfile::test
