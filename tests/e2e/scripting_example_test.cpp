// The scripting example of the README and kavrolin(1), run as documented: the same keys file in both, and
// the recipe.prn it makes is the one the README shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/data_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The first fenced block of `kind` after `marker`.
std::string fencedBlock(const std::string& text, const std::string& marker, const std::string& kind) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  const std::string open = "```" + kind + "\n";
  // The search starts at the marker, so a block of the same kind earlier in the text is passed
  // over.
  const std::size_t start = text.find(open, at);
  if (start == std::string::npos) return {};
  // Starting past the opening fence keeps its own backticks from being taken for the closing ones.
  const std::size_t end = text.find("```", start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

// The keys block of the manual page (the .nf block of its SCRIPTING section) as the shell sees it.
std::string manualExample(const std::string& page) {
  const std::size_t section = page.find(".SH SCRIPTING");
  const std::size_t start = page.find(".nf\n", section);
  const std::size_t end = page.find(".fi\n", start);
  // One check after all three searches is enough: a search that starts at npos finds nothing, so a
  // missing section leaves the later positions npos too.
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
  std::string text = page.substr(start + 4, end - start - 4);
  text = std::regex_replace(text, std::regex(R"(\\\(aq)"), "'");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  // The backslash escape is undone last, so that the backslash it yields is not read as the start
  // of another escape: \e- must become \-, but undone first it would end up as a bare hyphen.
  return std::regex_replace(text, std::regex(R"(\\e)"), "\\");
}

// The heading carries the day of the run, so both reports get the same placeholder before they are
// compared.
std::string withoutDate(std::string report) {
  return std::regex_replace(report, std::regex("designed on [0-9]{2}-[0-9]{2}-[0-9]{4}"), "designed on DATE");
}

TEST(ScriptingExample, TheDocumentedKeysMakeTheDocumentedRecipe) {
  const fs::path source = dataFolder().parent_path();
  const std::string readme = testsupport::readBytes(source / "README.md");
  const std::string keys = fencedBlock(readme, "## Scripting the formulator", "sh");
  const std::string report = fencedBlock(readme, "## Scripting the formulator", "text");
  // A block that is not found comes back empty, and an empty script would exit with 0, so the test
  // stops here instead.
  ASSERT_NE(keys.find("pale-ale.keys"), std::string::npos) << "the README's example";
  ASSERT_NE(report.find("Homebrew recipe designed on"), std::string::npos) << "the README's recipe.prn";
  EXPECT_EQ(manualExample(testsupport::readBytes(source / "man" / "kavrolin.1")), keys)
      << "kavrolin(1) shows the same";

  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  const char* path = std::getenv("PATH");
  // The built program's folder leads PATH, so a command named without a path is looked up there
  // first; -e ends the script at its first failing command.
  const CommandResult run =
      runCommand({"/usr/bin/env",
                  "PATH=" + formulatorBinary().parent_path().string() + ":" + (path ? path : "/usr/bin:/bin"),
                  "/bin/sh", "-e", "-c", keys},
                 {}, true, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  std::string prn = testsupport::readBytes(folder.path() / "recipe.prn");
  // With a first line of 38 characters, CR LF is found at 38 and LF at 39.
  EXPECT_EQ(prn.find("\r\n"), prn.find('\n') - 1) << "CR LF line ends";
  prn = std::regex_replace(prn, std::regex("\r\n"), "\n");
  EXPECT_EQ(withoutDate(prn), withoutDate(report));
  const std::string screen = testsupport::readBytes(folder.path() / "screen.txt");
  EXPECT_NE(screen.find("How many gallons of wort will you make"), std::string::npos) << screen;
}

}  // namespace
}  // namespace e2e
