// Both programs under valgrind's memcheck, redirected and in a real terminal: whole runs, a fatal ending and
// the signal ending, each without a single memcheck error.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Runs both programs under memcheck and holds each run to two results: the exit status the program
// should give by itself, and an empty memcheck log. underMemcheck builds the command line; the
// redirected cases hand it to runCommand with all input prepared, the terminal cases to tmux,
// where keys go in only after the expected text has appeared. The log is printed with a failed
// status check, since a memcheck error also changes the status.
constexpr int kMemcheckError = 99;

using testsupport::readBytes;

// With -q a run without errors writes nothing to the log, so the tests can compare it with an
// empty string. The separate log file keeps memcheck's reports out of the program's output. Status
// 99 replaces the program's own when errors were found, and differs from the expected 0, 1 and
// 143.
std::vector<std::string> underMemcheck(const fs::path& binary, const fs::path& log) {
  return {VALGRIND, "-q", "--error-exitcode=" + std::to_string(kMemcheckError), "--log-file=" + log.string(),
          binary.string()};
}

struct RedirectedRun {
  const char* label;
  bool formulator;
  const char* removeFile;  // a data file taken away first, or nullptr
  std::string input;
  int status;
  const char* shows;
};

TEST(Memcheck, RedirectedRunsOfBothPrograms) {
  const RedirectedRun runs[] = {
      {"a whole recipe, then 0", true, nullptr, "5\r\nBeer\r\n\x1bx\x1bx\x1bxn\r\n0\r\n", 0,
       "How many gallons"},
      {"a missing hop file", true, "hop.dat", "", 1, "File not found in line 120 of module KAVROLIN"},
      {"every section and the farewell", false, nullptr, " 1x2x3 q45 6", 0,
       "Thank you for using The Tunvale!"},
      {"a missing recipe list", false, "recipe.lst", " 3", 1, "File not found in module KELDRIM  at address"},
  };
  for (const RedirectedRun& run : runs) {
    SCOPED_TRACE(run.label);
    ScratchFolder folder;
    folder.copyAllFrom(dataFolder());
    // Taken from this run's own copy, so the next row starts with all the data files again.
    if (run.removeFile) fs::remove(folder.path() / run.removeFile);
    const fs::path log = folder.path() / "memcheck.log";
    const CommandResult result =
        runCommand(underMemcheck(run.formulator ? formulatorBinary() : guideBinary(), log), run.input, false,
                   folder.path());
    EXPECT_EQ(result.status, run.status) << readBytes(log) << result.output;
    EXPECT_EQ(readBytes(log), "");
    EXPECT_NE(result.output.find(run.shows), std::string::npos) << result.output;
  }
}

using MemcheckInTerminal = EndToEnd;

TEST_F(MemcheckInTerminal, GuideToItsFarewell) {
  const fs::path log = folder.path() / "memcheck.log";
  tmux.start(underMemcheck(guideBinary(), log), folder.path());
  // A program runs many times slower under memcheck, hence the long limits.
  tmux.waitForText("The Tunvale", std::chrono::seconds(60));
  tmux.sendKeys({"Space"});
  tmux.waitForText("Choose One:", std::chrono::seconds(60));
  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd(std::chrono::seconds(60)).describe(), "exit status 0") << readBytes(log);
  EXPECT_EQ(readBytes(log), "");
}

TEST_F(MemcheckInTerminal, FormulatorEndedBySigterm) {
  const fs::path log = folder.path() / "memcheck.log";
  tmux.start(underMemcheck(formulatorBinary(), log), folder.path());
  tmux.waitForText("How many gallons", std::chrono::seconds(60));
  tmux.type("5");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Enter name of beer", std::chrono::seconds(60));
  // Sent only once the second prompt shows, so the signal meets a program already past its first
  // answer.
  ASSERT_EQ(::kill(tmux.programPid(), SIGTERM), 0);
  // 143 is 128 + 15, the number of SIGTERM.
  EXPECT_EQ(tmux.waitForEnd(std::chrono::seconds(60)).describe(), "exit status 143") << readBytes(log);
  EXPECT_EQ(readBytes(log), "");
}

}  // namespace
}  // namespace e2e
