// One recipe designed in the real formulator in tmux and printed through CUPS to a private queue that
// captures each job; run by the print server wrapper, which sets CUPS_SERVER and PRINT_OUT.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/process_maps.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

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
  tmux.waitForText("How many gallons of wort will you make");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Enter name of beer");
  tmux.type("Pale Ale");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("The following ingredients are available for homebrewing:");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("How many pounds of Light Extract will you use?");
  tmux.type("6");
  tmux.sendKeys({"Enter"});
  const Capture totals = tmux.waitFor(
      [](const Capture& c) { return c.contains("Original gravity =             1.039"); }, "the new gravity");
  EXPECT_TRUE(totals.contains("Color (Degs Lovibond) =        2.7")) << totals.text();
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"x"});
  const Capture boiling = tmux.waitForText("The beer will be very mildly bitter");
  EXPECT_TRUE(
      boiling.contains("The beer has  0.00  bittering units, or  0.00  per gallon in  5.50  gals of wort"))
      << boiling.text();
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"x"});
  tmux.waitForText("The beer will have little hop flavor, and no hop aroma");
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"x"});
  tmux.waitForText("Do you want to print recipe to printer?");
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
  EXPECT_EQ(report.substr(heading.size()), crlf({"",
                                                 " ",
                                                 "Pale Ale",
                                                 "Recipe for  5.5  gallons of wort",
                                                 " ",
                                                 "INGREDIENT         LBS",
                                                 "Light Extract     6.00",
                                                 "Starting gravity will be 1.039",
                                                 "Color in degrees Lovibond will be  2.7",
                                                 " ",
                                                 " ",
                                                 "BOILING HOPS",
                                                 "VARIETY             OZS MINUTES",
                                                 "Total home bittering units =   0.0",
                                                 "or HBU's in 5 gallons =   0.0",
                                                 "The beer will be very mildly bitter",
                                                 " ",
                                                 " ",
                                                 "FINISHING HOPS",
                                                 "VARIETY             OZS MINUTES",
                                                 "The beer will have little hop flavor, and no hop aroma"}));
  // The queue receives exactly the report's lines and one form feed, as one job.
  const std::vector<std::string> jobs = capturedJobs(out, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], report + "\f");
}

}  // namespace
}  // namespace e2e
