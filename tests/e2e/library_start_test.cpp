// The library at the real formulator's start: it is read beside the title screen, so a library that cannot be
// read is named once a recipe is to be designed, with nothing written, and quitting at the first question
// never needs it, however large it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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
    // Permissions do not stop root: then the run is an unprivileged user's.
    const bool asNobody = c.mode == 0 && !aFolder && ::geteuid() == 0;
    if (asNobody && !fs::exists("/usr/bin/setpriv")) {
      std::printf("passed over: %s (root reads any file, and there is no setpriv)\n", c.what);
      continue;
    }
    ScratchFolder folder;
    copyData(folder.path());
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" 2>errors.txt",
                                     formulatorBinary().string()};
    if (asNobody) {
      // The folder is the user's to read, not to write; only the error file is.
      fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
      writeBytes(folder.path() / "errors.txt", "");
      fs::permissions(
          folder.path() / "errors.txt",
          fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
      argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    if (aFolder) {
      fs::create_directory(folder.path() / "recipes.xml");
    } else {
      writeBytes(folder.path() / "recipes.xml", c.library);
      ::chmod((folder.path() / "recipes.xml").c_str(), c.mode);
    }
    const CommandResult run = runCommand(argv, kTitleAnswers, false, folder.path());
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

// A formulator in `folder` whose keys are written a few at a time; its screen and standard error go to
// `tag`.out.
class Formulator {
 public:
  Formulator(const fs::path& folder, const std::string& tag) {
    int keys[2];
    EXPECT_EQ(::pipe(keys), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(keys[0], 0);
      const int out = ::open((folder / (tag + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::unsetenv("TERM");
      const std::string program = formulatorBinary().string();
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(keys[0]);
    keys_ = keys[1];
  }
  ~Formulator() {
    if (keys_ >= 0) ::close(keys_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  void type(const std::string& keys) const {
    EXPECT_EQ(::write(keys_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int end() {
    ::close(keys_);
    keys_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int keys_ = -1;
};

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Waits until the file holds `part` `count` times (up to 30 s); true when it does.
bool waitFor(const fs::path& file, const std::string& part, std::size_t count = 1) {
  for (int i = 0; i < 3000; ++i) {
    if (fs::exists(file) && countOf(readBytes(file), part) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string listed(const fs::path& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/env", "-u", "TERM", formulatorBinary().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runCommand(argv, {}, false, folder).output;
}

// Two formulators in one folder, both started before either writes, their sections interleaved: each reads
// the library again once the other has written it, so at the end it holds both recipes, each whole, beside
// the one it held before, and recipe.prn and recipe.xml are one recipe's pair.
TEST(LibraryRace, TwoFormulatorsInOneFolderKeepBothRecipes) {
  ScratchFolder folder;
  copyData(folder.path());
  const fs::path library = folder.path() / "recipes.xml";
  writeBytes(library, libraryOf(1));
  Formulator first(folder.path(), "first");
  Formulator second(folder.path(), "second");
  first.type("5\r\nAmber One\r\n");
  second.type("5\r\nBrown Two\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // both have read the library at their start
  const std::string grainBill = "\r\n6\r\n\x1bx";
  const std::string boiling = "\r\n1\r\n60\r\n\x1bx";
  const std::string finishing = "\x1bx";
  first.type(grainBill);
  ASSERT_TRUE(waitFor(library, "Amber One"));
  second.type(grainBill);
  ASSERT_TRUE(waitFor(library, "Brown Two"));
  first.type(boiling);
  ASSERT_TRUE(waitFor(library, "<BOILING_HOP>", 2));  // the old recipe's and the first's
  second.type(boiling + finishing);
  ASSERT_TRUE(waitFor(library, "<FINISHING_HOPS", 2));
  first.type(finishing + "n\r\n0\r\n");
  EXPECT_EQ(first.end(), 0) << readBytes(folder.path() / "first.out");
  second.type("n\r\n0\r\n");
  EXPECT_EQ(second.end(), 0) << readBytes(folder.path() / "second.out");

  const std::string all = readBytes(library);
  EXPECT_EQ(countOf(all, "<RECIPE>"), 3u) << all;
  EXPECT_EQ(countOf(all, "<FINISHING_HOPS"), 3u) << "every recipe whole:\n" << all;
  const std::string list = listed(folder.path(), {"--list"});
  const std::size_t amber = list.find("Amber One");
  const std::size_t brown = list.find("Brown Two");
  EXPECT_NE(list.find("   1  "), std::string::npos) << list;
  EXPECT_NE(amber, std::string::npos) << list;
  EXPECT_NE(brown, std::string::npos) << list;
  EXPECT_LT(amber, brown) << "oldest first";
  const std::string report = readBytes(folder.path() / "recipe.prn");
  const std::string xml = readBytes(folder.path() / "recipe.xml");
  const std::string last = report.find("Amber One") != std::string::npos ? "Amber One" : "Brown Two";
  EXPECT_NE(xml.find(last), std::string::npos) << "recipe.xml is recipe.prn's pair";
  EXPECT_EQ(report, listed(folder.path(), {"--report", last == "Amber One" ? "2" : "3"}));
}

}  // namespace
}  // namespace e2e
