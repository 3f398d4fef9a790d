// One recipe designed in the real formulator in tmux and printed through CUPS to a private queue that
// captures each job; run by the print server wrapper, which sets CUPS_SERVER and PRINT_OUT.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/formulator_walk.h"
#include "tests/e2e/process_maps.h"
#include "tests/support/pale_ale_recipe.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace pale_ale = testsupport::pale_ale;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

// The captured jobs, once `count` of them have arrived (the queue hands them over a little after the
// program has submitted them), or whatever is there at the deadline.
std::vector<std::string> capturedJobs(const fs::path& out, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  std::vector<std::string> jobs;
  for (;;) {
    jobs.clear();
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("job-", 0) == 0 && entry.path().extension() == ".prn")
        jobs.push_back(readBytes(entry.path()));
    }
    if (jobs.size() >= count || std::chrono::steady_clock::now() > deadline) return jobs;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // poll interval
  }
}

using RecipePrint = EndToEnd;

TEST_F(RecipePrint, OneMaltInFiveAndAHalfGallonsReachesTheQueue) {
  const char* server = std::getenv("CUPS_SERVER");
  const char* out = std::getenv("PRINT_OUT");
  if (server == nullptr || out == nullptr)
    GTEST_SKIP() << "needs the private print server (run by its wrapper)";
  writeBytes(folder.path() / "malt.dat", crlf({"2", "Light Extract,1.036,2.5", "Wort volume,0,0"}));
  writeBytes(folder.path() / "hop.dat", crlf({"1", "Hallertau,5.0"}));
  writeBytes(folder.path() / "finhop.dat", crlf({"1", "Saaz"}));

  TmuxSession::Options options;
  options.environment = {std::string("CUPS_SERVER=") + server};
  tmux.start({formulatorBinary().string()}, folder.path(), options);
  const RecipeScreens screens =
      walkToPrintOffer(tmux, std::string(pale_ale::kBeer),
                       FirstMalt{std::string(pale_ale::kMalt), std::string(pale_ale::kPounds),
                                 std::string(pale_ale::kGravityRow)});
  EXPECT_TRUE(screens.grainBill.contains(pale_ale::kColorRow)) << screens.grainBill.text();
  EXPECT_TRUE(screens.boilingHops.contains(pale_ale::kBitternessRow)) << screens.boilingHops.text();
  EXPECT_TRUE(screens.boilingHops.contains(pale_ale::kBitternessVerdict)) << screens.boilingHops.text();
  EXPECT_TRUE(screens.finishingHops.contains(pale_ale::kAromaVerdict)) << screens.finishingHops.text();
  // The printing library is loaded by the first print, not before.
  EXPECT_FALSE(maps(tmux.programPid(), "libcups.so")) << mappedFiles(tmux.programPid());
  tmux.type("y");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("How many gallons of wort will you make");
  EXPECT_TRUE(maps(tmux.programPid(), "libcups.so")) << mappedFiles(tmux.programPid());
  tmux.type("0");
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");

  const std::string report = readBytes(folder.path() / "recipe.prn");
  const std::string heading = report.substr(0, report.find("\r\n"));
  EXPECT_TRUE(std::regex_match(heading, std::regex("Homebrew recipe designed on \\d\\d-\\d\\d-\\d\\d\\d\\d")))
      << heading;
  EXPECT_EQ(report.substr(heading.size()), "\r\n" + pale_ale::reportAfterHeading());
  // The queue receives exactly the report's lines and one form feed, as one job.
  const std::vector<std::string> jobs = capturedJobs(out, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], report + "\f");
}

}  // namespace
}  // namespace e2e
