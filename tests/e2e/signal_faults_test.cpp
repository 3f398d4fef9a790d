// SIGTERM and SIGHUP at a list screen, at a question and during a tune, and every other signal whose default
// ends a process at a list screen: each program ends with the signal's status, the terminal reads back sane,
// and the report file keeps every section finished before the signal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using testsupport::readBytes;

// The program the shell runs in the foreground: the shell's only child.
int childOf(int shell) {
  std::istringstream children(
      readBytes("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children"));
  int pid = 0;
  children >> pid;
  return pid;
}

bool hasSetting(const std::string& stty, const std::string& name) {
  std::istringstream words(stty);
  std::string word;
  while (words >> word) {
    if (word == name || word == name + ";") return true;
  }
  return false;
}

struct Moment {
  const char* label;
  bool formulator;
  std::vector<KeyStep> steps;
  const char* untilText;  // the screen to signal at
  bool reportWritten;     // the grain section is finished by then
};

const std::vector<Moment> kMoments = {
    {"a list screen",
     true,
     {{"How many gallons", {"5", "Enter"}},
      {"Enter name of beer", {"B", "e", "e", "r", "Enter"}},
      {"INGREDIENT", {"Escape"}},
      {"press any key to continue", {"x"}}},
     "hop varieties are available for boiling",
     true},
    {"a question", true, {}, "How many gallons of wort will you make", false},
    {"a tune", false, {}, "The Tunvale", false},
};

class SignalFaults : public EndToEnd {};

TEST_F(SignalFaults, EndCleanlyKeepingTheTerminalAndTheReport) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash to read the terminal's settings after the end";
  struct Signal {
    int number;
    const char* status;
    bool atEveryMoment;  // otherwise at the list screen alone
  };
  const Signal signals[] = {{SIGTERM, "143", true},        {SIGHUP, "129", true},   {SIGUSR1, "138", false},
                            {SIGUSR2, "140", false},       {SIGALRM, "142", false}, {SIGPIPE, "141", false},
                            {SIGRTMIN + 1, nullptr, false}};
  for (const Moment& moment : kMoments) {
    for (const Signal sig : signals) {
      if (!sig.atEveryMoment && &moment != &kMoments[0]) continue;
      const std::string status = sig.status ? sig.status : std::to_string(128 + sig.number);
      SCOPED_TRACE(std::string(moment.label) + ", signal " + std::to_string(sig.number));
      for (const char* name : {"shell.pid", "status.txt", "stty.txt", "recipe.prn"})
        fs::remove(folder.path() / name);
      TmuxSession session;
      session.startShell(folder.path(), {});
      session.waitForText("$");
      const fs::path binary = moment.formulator ? formulatorBinary() : guideBinary();
      // One command line, so the shell does not touch the terminal between the program's end and stty.
      session.type("echo $$ > shell.pid; " + binary.string() + "; echo $? > status.txt; stty -a > stty.txt");
      session.sendKeys({"Enter"});
      session.follow(moment.steps);
      session.waitForText(moment.untilText);
      const int program = childOf(std::stoi(readBytes(folder.path() / "shell.pid")));
      ASSERT_GT(program, 0);
      const auto signalled = std::chrono::steady_clock::now();
      ASSERT_EQ(::kill(program, sig.number), 0);
      session.waitFor([&](const Capture&) { return fs::exists(folder.path() / "status.txt"); },
                      "the shell after the program");
      // Generous, so a busy machine cannot fail it; a tune held to its end, or a wait that ignores the
      // signal, shows as seconds.
      EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(3));
      session.waitFor([&](const Capture&) { return fs::exists(folder.path() / "stty.txt"); },
                      "the shell after the program");
      session.waitFor(
          [&](const Capture&) {
            return readBytes(folder.path() / "stty.txt").find("echo") != std::string::npos;
          },
          "stty's report");
      EXPECT_EQ(readBytes(folder.path() / "status.txt"), status + "\n");
      const std::string stty = readBytes(folder.path() / "stty.txt");
      for (const char* setting : {"echo", "icanon", "isig", "icrnl", "opost"})
        EXPECT_TRUE(hasSetting(stty, setting)) << setting << " is off:\n" << stty;
      const std::string report = readBytes(folder.path() / "recipe.prn");
      if (moment.reportWritten) {
        EXPECT_EQ(report.rfind("Homebrew recipe designed on ", 0), 0u) << report;
        EXPECT_NE(report.find("\r\nBeer\r\nRecipe for  5  gallons of wort\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Color in degrees Lovibond will be  0.0\r\n"), std::string::npos) << report;
      } else {
        EXPECT_FALSE(fs::exists(folder.path() / "recipe.prn"));
      }
    }
  }
}

}  // namespace
}  // namespace e2e
