// The formulator's printer copy from the real program in a real terminal, into the private print server's
// capturing queue (run by run_cups_print_test.sh, which sets CUPS_SERVER and PRINT_OUT).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/formulator_walk.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

fs::path outDir() {
  const char* out = std::getenv("PRINT_OUT");
  return out ? fs::path(out) : fs::path();
}

std::set<fs::path> jobFiles() {
  std::set<fs::path> jobs;
  for (const auto& entry : fs::directory_iterator(outDir())) {
    if (entry.path().extension() == ".prn") jobs.insert(entry.path());
  }
  return jobs;
}

// The private print server's capturing queue, and the jobs it took since the test began.
class PrivateQueue : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(outDir().empty()) << "run through run_cups_print_test.sh";
    before_ = jobFiles();
  }
  void TearDown() override {
    fs::remove(outDir() / "fault");
    // A fresh queue, so that a fault of one test (a queue stopped for want of paper) lingers into no other.
    runCommand({"cancel", "-a", "capture"});
    runCommand({"lpadmin", "-x", "capture"});
    runCommand({"lpadmin", "-p", "capture", "-E", "-v", "capture:" + outDir().string()});
    runCommand({"lpadmin", "-d", "capture"});
  }

  std::vector<fs::path> newJobs() const {
    std::vector<fs::path> jobs;
    for (const fs::path& job : jobFiles()) {
      if (!before_.count(job)) jobs.push_back(job);
    }
    return jobs;
  }

  std::set<fs::path> before_;
};

class FormulatorPrinting : public PrivateQueue {
 protected:
  void SetUp() override {
    PrivateQueue::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TmuxSession::Options options;
    options.environment = {std::string("CUPS_SERVER=") + std::getenv("CUPS_SERVER")};
    tmux.start({formulatorBinary().string()}, folder.path(), options);
  }

  // One recipe: the default volume, a name, 6 pounds of the first malt, no hops, then the print offer.
  void designRecipeAndAnswer(const std::string& answer) {
    walkToPrintOffer(tmux, "Test Ale", FirstMalt{"Light syrup", "6", "Original gravity =             1.039"});
    tmux.type(answer);
    tmux.sendKeys({"Enter"});
  }
};

TEST_F(FormulatorPrinting, TheReportReachesTheQueueByteForByte) {
  designRecipeAndAnswer("y");
  tmux.waitForText("How many gallons of wort will you make");  // the next pass: the job has been sent
  const std::vector<fs::path> jobs = newJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(readBytes(jobs[0]), readBytes(folder.path() / "recipe.prn") + "\f");
  tmux.type("0");
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

TEST_F(FormulatorPrinting, OutOfPaperEndsWithTheReport) {
  std::ofstream(outDir() / "fault") << "media-empty\n";
  designRecipeAndAnswer("y");
  const Capture report = tmux.waitForText("Hit any key to return to system");
  EXPECT_TRUE(report.contains("Out of paper in line 120 of module KAVROLIN at address ")) << report.text();
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 1");
  EXPECT_TRUE(newJobs().empty());
}

// Keys from a pipe: a recipe of 6 lb of the first malt, no hops, the print offer taken, then 0 to quit.
const char* const kPrintedRecipe = "5\r\nBeer\r\n\r6\r\n\x1bx\x1bx\x1bxy\r\n0\r\n";

using PrintOffer = PrivateQueue;

// PRINTER naming a queue the server does not have: the offer ends in the printer's report, the line on
// standard error names the queue, and nothing is printed.
TEST_F(PrintOffer, AQueueTheServerLacksIsNamed) {
  const CommandResult run = runCommand({"/usr/bin/env", "PRINTER=nosuch", formulatorBinary().string()},
                                       kPrintedRecipe, true, folder.path());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Device unavailable in line 120"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nkavrolin: printer: no queue named 'nosuch' on the print server"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(newJobs().empty());
}

// A malt whose name holds a form feed and an escape sequence, printed: one job, and on paper neither byte
// but the report's own last form feed.
TEST_F(PrintOffer, ControlBytesInANameNeverReachThePaper) {
  std::string malts = readBytes(folder.path() / "malt.dat");
  const std::size_t name = malts.find("\r\n") + 2;
  malts.insert(name,
               "Form\x0c"
               "Feed\x1b[2J");
  writeBytes(folder.path() / "malt.dat", malts);
  const CommandResult run = runCommand({formulatorBinary().string()}, kPrintedRecipe, true, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  const std::vector<fs::path> jobs = newJobs();
  ASSERT_EQ(jobs.size(), 1u) << "a form feed in a name splits no job";
  const std::string paper = readBytes(jobs[0]);
  EXPECT_NE(paper.find("Form"), std::string::npos) << paper;
  EXPECT_EQ(paper.find('\x1b'), std::string::npos) << paper;
  EXPECT_EQ(paper.find('\x0c'), paper.size() - 1) << paper;
  EXPECT_EQ(paper, readBytes(folder.path() / "recipe.prn") + "\f");
}

}  // namespace
}  // namespace e2e
