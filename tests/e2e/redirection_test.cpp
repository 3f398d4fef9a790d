// Redirected keyboard and screen: keys from standard input through the same decoder, the last screen as 25
// lines of text, and an end of input that ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at));
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST(Redirection, KeysComeFromStandardInputAndTheScreenIsWrittenAtTheEnd) {
  const CommandResult run = runCommand({probeBinary().string()}, "ab\r\n\x1b[Ac\n\xc3\xa9");
  EXPECT_EQ(run.status, 1) << "input ran out while the program waited";
  const auto screen = lines(run.output);
  ASSERT_EQ(screen.size(), 25u) << run.output;
  EXPECT_EQ(screen[19], "'a' 'b' Enter Up 'c' Enter #130");
  EXPECT_EQ(screen[24], "probe ready");
  for (unsigned char c : run.output) EXPECT_TRUE(c >= 32 || c == '\n') << "control byte " << int(c);
}

TEST(Redirection, EndOfInputIsReportedOnStandardError) {
  const CommandResult run = runCommand({probeBinary().string()}, "a", true);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("keyboard input ended"), std::string::npos) << run.output;
}

TEST(Redirection, FatalErrorSkipsTheKeyWait) {
  const CommandResult run = runCommand({probeBinary().string()},
                                       "\x05"
                                       "more keys");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("File not found in module PROBE"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Hit any key"), std::string::npos) << run.output;
}

TEST(Redirection, FormulatorRunsFromAScript) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  const CommandResult run = runCommand({formulatorBinary().string()}, "0\r\n", false, folder.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines(run.output).size(), 25u);
  EXPECT_NE(run.output.find("KAVROLIN"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("How many gallons"), std::string::npos) << run.output;
}

// Redirected keys are a recording: a break byte acts where it stands, after the keys in front of it. Here
// the grain bill is made and left, so recipe.prn holds it, and the break ends the run at the boiling hops.
TEST(Redirection, ABreakByteActsWhereItStands) {
  struct Case {
    const char* what;
    std::string keys;
    bool grainBillKept;
  };
  const Case cases[] = {
      {"after the grain bill", "5\nPale Ale\n\n6\n\x1b \x03", true},
      {"in the grain bill's amount", "5\nPale Ale\n\n6\x03\n\x1b ", false},
      {"at the volume question",
       "\x03"
       "5\nPale Ale\n\n6\n\x1b ",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.copyAllFrom(dataFolder());
    const CommandResult run = runCommand({formulatorBinary().string()}, c.keys, false, folder.path());
    EXPECT_EQ(run.status, 130) << run.output;
    EXPECT_NE(run.output.find("*Break*"), std::string::npos) << run.output;
    const fs::path report = folder.path() / "recipe.prn";
    EXPECT_EQ(fs::exists(report), c.grainBillKept);
    if (c.grainBillKept) {
      EXPECT_NE(testsupport::readBytes(report).find("Light syrup       6.00"), std::string::npos);
    }
  }
}

// Standard descriptors closed or failing: a closed keyboard is the end of input (never a descriptor of the
// program's own), closed outputs take nothing, and a screen that cannot be written out is an error.
TEST(Redirection, ClosedAndFailingStandardDescriptors) {
  struct Case {
    const char* what;
    const char* redirections;  // applied by the shell before the program starts
    std::string keys;
    int status;
    std::string onErrors;  // what standard error must hold ("" for nothing)
  };
  const Case cases[] = {
      {"keyboard closed", "<&-", "", 1, "kavrolin: keyboard input ended while the program was waiting"},
      {"keyboard closed, the screen too", "<&- >&-", "", 1, "kavrolin: keyboard input ended"},
      {"screen and errors closed", ">&- 2>&-", "0\r\n", 0, ""},
      {"screen on a full disk", ">/dev/full", "0\r\n", 1,
       "kavrolin: standard output: No space left on device"},
  };
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = "exec \"$0\" " + std::string(c.redirections);
    const CommandResult run =
        runCommand({"/bin/sh", "-c", script, formulatorBinary().string()}, c.keys, true, folder.path());
    EXPECT_EQ(run.status, c.status) << run.output;
    if (!c.onErrors.empty()) {
      EXPECT_NE(run.output.find(c.onErrors), std::string::npos) << run.output;
    }
  }
}

// Unbounded growth took gigabytes within seconds; a sanitizer's quarantine of freed memory alone holds up to
// 256 MiB, so its builds get a ceiling above that.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryCeilingKiB = 512 * 1024;
#else
constexpr long kMemoryCeilingKiB = 64 * 1024;
#endif

// Keys that arrive faster than they are used: the program stops reading while its keyboard buffer is full,
// so its memory stays flat (peak resident size read from /proc), and SIGTERM still ends it at once.
TEST(Redirection, AnEndlessStreamOfKeysKeepsMemoryFlat) {
  struct Case {
    std::filesystem::path program;
    const char* key;
  };
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  for (const Case& c : {Case{formulatorBinary(), "''"}, Case{guideBinary(), "x"}}) {
    SCOPED_TRACE(c.program.filename().string());
    const std::string script = std::string("yes ") + c.key +
                               " | \"$0\" >/dev/null & p=$!; sleep 3; "
                               "grep VmHWM /proc/$p/status; kill -TERM $p; wait $p; echo status $?";
    const CommandResult run =
        runCommand({"/bin/sh", "-c", script, c.program.string()}, "", true, folder.path());
    const std::size_t at = run.output.find("VmHWM:");
    ASSERT_NE(at, std::string::npos) << run.output;
    const long peakKiB = std::stol(run.output.substr(at + 6));
    EXPECT_LT(peakKiB, kMemoryCeilingKiB) << run.output;
    EXPECT_NE(run.output.find("status 143"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace e2e
