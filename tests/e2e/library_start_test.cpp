// The library at the real formulator's start: it is read beside the title screen, so a library that cannot be
// read is named once a recipe is to be designed, with nothing written, and quitting at the first question
// never needs it, however large it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

void copyData(const fs::path& to) {
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"})
    fs::copy_file(dataFolder() / name, to / name, fs::copy_options::overwrite_existing);
}

// A library of `count` copies of the recipe the formulator itself wrote, made from a real run's library.
std::string libraryOf(int count) {
  ScratchFolder folder;
  copyData(folder.path());
  const CommandResult run =
      runCommand({formulatorBinary().string()},
                 "5\r\nStock Ale\r\n\r\n6\r\n\x1bx\r\n1\r\n60\r\n\x1bx\x1bxn\r\n0\r\n", true, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string one = readBytes(folder.path() / "recipes.xml");
  const std::size_t begin = one.find("<RECIPE>");
  const std::size_t end = one.rfind("</RECIPES>");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  std::string library = one.substr(0, begin);
  const std::string recipe = one.substr(begin, end - begin);
  for (int i = 0; i < count; ++i) library += recipe;
  return library + one.substr(end);
}

// The two title answers, then the key that ends the report.
constexpr const char* kTitleAnswers = "5\r\nLost Ale\r\nx";

TEST(LibraryStart, AnUnreadableLibraryIsNamedWithNothingWritten) {
  struct Case {
    const char* what;
    std::string library;
    mode_t mode;  // 0 with no library text: a folder in its place
    const char* report;
    const char* errorLine;
  };
  const Case cases[] = {
      {"not well-formed", "<RECIPES><RECIPE>", 0644, "Recipe library cannot be read in line 120",
       "recipes.xml: not well-formed XML"},
      {"no permission to read it", libraryOf(1), 0, "Path/File access error in line 120",
       "recipes.xml: Permission denied"},
      {"a folder in its place", "", 0, "Path/File access error in line 120", "recipes.xml: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool aFolder = c.library.empty();
    if (c.mode == 0 && !aFolder && ::geteuid() == 0) {
      std::printf("passed over: %s (root reads any file)\n", c.what);
      continue;
    }
    ScratchFolder folder;
    copyData(folder.path());
    if (aFolder) {
      fs::create_directory(folder.path() / "recipes.xml");
    } else {
      writeBytes(folder.path() / "recipes.xml", c.library);
      ::chmod((folder.path() / "recipes.xml").c_str(), c.mode);
    }
    const CommandResult run =
        runCommand({"/bin/sh", "-c", "exec \"$0\" 2>errors.txt", formulatorBinary().string()}, kTitleAnswers,
                   false, folder.path());
    if (!aFolder) ::chmod((folder.path() / "recipes.xml").c_str(), 0644);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Enter name of beer > ? Lost Ale"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
    EXPECT_NE(readBytes(folder.path() / "errors.txt").find(c.errorLine), std::string::npos)
        << readBytes(folder.path() / "errors.txt");
    if (!aFolder) {
      EXPECT_EQ(readBytes(folder.path() / "recipes.xml"), c.library);
    }
    EXPECT_FALSE(fs::exists(folder.path() / "recipe.prn"));
    EXPECT_FALSE(fs::exists(folder.path() / "recipe.xml"));
  }
}

// 0 at the first question ends the run at once with a library of 5,000 recipes: normally, with nothing on
// standard error and the library as it was.
TEST(LibraryStart, QuittingAtTheFirstQuestionWithALargeLibrary) {
  ScratchFolder folder;
  copyData(folder.path());
  const std::string library = libraryOf(5000);
  writeBytes(folder.path() / "recipes.xml", library);
  const CommandResult run =
      runCommand({"/bin/sh", "-c", "exec \"$0\" 2>errors.txt", formulatorBinary().string()}, "0\r\n", false,
                 folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(readBytes(folder.path() / "errors.txt"), "");
  EXPECT_EQ(readBytes(folder.path() / "recipes.xml"), library);
  EXPECT_FALSE(fs::exists(folder.path() / "recipe.prn"));
}

}  // namespace
}  // namespace e2e
