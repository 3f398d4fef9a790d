// The installed programs, run from the folder the package put them in, on a copy of the sample files it
// installed. Runs only when E2E_INSTALLED_PREFIX names that prefix (scripts/package-check sets it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/e2e/fixture.h"
#include "tests/e2e/formulator_walk.h"

namespace e2e {
namespace {

// Unlike EndToEnd, this fixture copies no data in SetUp: each test picks its own sample folder
// under the prefix, or leaves the scratch folder empty on purpose.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* prefix = std::getenv("E2E_INSTALLED_PREFIX");
    // An empty value counts as unset, since bin() would otherwise yield a relative path such as
    // bin/kavrolin. A skip here also keeps the test body from running, so prefix_ is set in every
    // body that runs.
    if (prefix == nullptr || *prefix == '\0') GTEST_SKIP() << "E2E_INSTALLED_PREFIX is not set";
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    prefix_ = prefix;
  }
  std::filesystem::path bin(const char* name) const { return prefix_ / "bin" / name; }
  std::filesystem::path samples(const char* name) const { return prefix_ / "share" / name; }
  std::filesystem::path prefix_;
  ScratchFolder folder;
  TmuxSession tmux;
};

TEST_F(Installed, FormulatorRunsOnTheInstalledSampleFiles) {
  folder.copyAllFrom(samples("kavrolin"));
  tmux.start({bin("kavrolin").string()}, folder.path());
  walkToPrintOffer(tmux, "Installed Ale");
  // walkToPrintOffer returns with the print offer still open; "n" declines it, and the volume
  // question comes round again, where 0 ends the program.
  tmux.sendKeys({"n", "Enter"});
  tmux.waitForText("How many gallons of wort will you make");
  tmux.sendKeys({"0", "Enter"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
  // The report file must be there even though printing was declined.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "recipe.prn"));
}

TEST_F(Installed, GuideRunsOnTheInstalledRecipeList) {
  folder.copyAllFrom(samples("keldrim"));
  tmux.start({bin("keldrim").string()}, folder.path());
  tmux.waitForText("Press any old key to continue:");
  tmux.sendKeys({"Space"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"3"});
  tmux.waitForText("Press any key to continue or 'Q' to quit:");
  tmux.sendKeys({"q"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

TEST_F(Installed, AMissingDataFileNamesTheSampleFolder) {
  // Nothing was copied into the folder, so the start-up read of the ingredient files has to fail.
  const CommandResult run = runCommand({bin("kavrolin").string()}, "", true, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("File not found"), std::string::npos) << run.output;
  // The hint must carry the installed path: with prefix /opt/x it reads /opt/x/share/kavrolin.
  EXPECT_NE(run.output.find("copy the sample files from " + samples("kavrolin").string()), std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace e2e
