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

class FormulatorPrinting : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(outDir().empty()) << "run through run_cups_print_test.sh";
    before_ = jobFiles();
    TmuxSession::Options options;
    options.environment = {std::string("CUPS_SERVER=") + std::getenv("CUPS_SERVER")};
    tmux.start({formulatorBinary().string()}, folder.path(), options);
  }
  void TearDown() override { fs::remove(outDir() / "fault"); }

  // Jobs captured since the test began.
  std::vector<fs::path> newJobs() const {
    std::vector<fs::path> jobs;
    for (const fs::path& job : jobFiles()) {
      if (!before_.count(job)) jobs.push_back(job);
    }
    return jobs;
  }

  // One recipe: the default volume, a name, 6 pounds of the first malt, no hops, then the print offer.
  void designRecipeAndAnswer(const std::string& answer) {
    walkToPrintOffer(tmux, "Test Ale", FirstMalt{"Light syrup", "6", "Original gravity =             1.039"});
    tmux.type(answer);
    tmux.sendKeys({"Enter"});
  }

  std::set<fs::path> before_;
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

}  // namespace
}  // namespace e2e
