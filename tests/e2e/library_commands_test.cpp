// The library from the command line: recipes designed one after another in a folder are listed by --list,
// each report comes back byte for byte by --report N and each recipe.xml by --xml N, all without a terminal;
// a missing library, a number out of range and a malformed option fail with their own status and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

void copyData(const fs::path& to) {
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"})
    fs::copy_file(dataFolder() / name, to / name, fs::copy_options::overwrite_existing);
}

struct Answer {
  int status = -1;
  std::string output;
  std::string errors;
};

// The formulator with `arguments` in `folder`, without TERM, standard output and error kept apart.
Answer ask(const fs::path& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/env",
                                   "-u",
                                   "TERM",
                                   "sh",
                                   "-c",
                                   "exec \"$0\" \"$@\" 2>errors.txt",
                                   formulatorBinary().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const CommandResult run = runCommand(argv, {}, false, folder);
  return {run.status, run.output, testsupport::readBytes(folder / "errors.txt")};
}

// Keys for one recipe with keys redirected: the volume and name, `pounds` of the first malt, an ounce of
// the first hop for `minutes`, nothing to finish, no printout, and the end.
std::string recipeKeys(const std::string& gallons, const std::string& name, const std::string& pounds,
                       const std::string& minutes) {
  return gallons + "\r\n" + name + "\r\n\r\n" + pounds + "\r\n\x1bx\r\n1\r\n" + minutes +
         "\r\n\x1bx\x1bxn\r\n0\r\n";
}

class LibraryCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    copyData(folder.path());
    const std::vector<std::vector<std::string>> designs = {
        {"5", "Hopvale Pale Ale", "6", "60"}, {"3.25", "Oat Stout", "9", "45"}, {"10", "Mild", "2", "5"}};
    for (const auto& d : designs) {
      const CommandResult run =
          runCommand({formulatorBinary().string()}, recipeKeys(d[0], d[1], d[2], d[3]), true, folder.path());
      ASSERT_EQ(run.status, 0) << run.output;
      reports.push_back(testsupport::readBytes(folder.path() / "recipe.prn"));
      documents.push_back(testsupport::readBytes(folder.path() / "recipe.xml"));
    }
  }
  ScratchFolder folder;
  std::vector<std::string> reports, documents;
};

TEST_F(LibraryCommands, ThreeRecipesAreListedAndEachComesBackByteForByte) {
  const Answer list = ask(folder.path(), {"--list"});
  EXPECT_EQ(list.status, 0) << list.errors;
  EXPECT_EQ(list.errors, "");
  const std::string day = reports[0].substr(reports[0].find(" on ") + 4, 10);
  EXPECT_EQ(list.output,
            "  No  Designed    Name              Gallons  Gravity    HBU\n"
            "   1  " +
                day +
                "  Hopvale Pale Ale     5.00    1.043    8.0\n"
                "   2  " +
                day +
                "  Oat Stout            3.25    1.100    6.0\n"
                "   3  " +
                day + "  Mild                10.00    1.007    0.7\n");
  // The first hop has 8 % alpha acid: an ounce for 60, 45 and 5 minutes.
  for (const char* figures : {"Total home bittering units =   8.0", "Total home bittering units =   6.0",
                              "Total home bittering units =   0.7"}) {
    EXPECT_NE((reports[0] + reports[1] + reports[2]).find(figures), std::string::npos) << figures;
  }
  for (std::size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE("recipe " + std::to_string(i + 1));
    const std::string n = std::to_string(i + 1);
    const Answer report = ask(folder.path(), {"--report", n});
    EXPECT_EQ(report.status, 0) << report.errors;
    EXPECT_EQ(report.output, reports[i]);
    const Answer xml = ask(folder.path(), {"--xml=" + n});
    EXPECT_EQ(xml.status, 0) << xml.errors;
    EXPECT_EQ(xml.output, documents[i]);
  }
}

TEST_F(LibraryCommands, FailuresSayWhatIsWrongWithTheirOwnStatus) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {{"--report", "4"}, 1, "kavrolin: there is no recipe 4 in recipes.xml (it holds recipes 1 to 3)\n"},
      {{"--xml", "0"}, 1, "kavrolin: there is no recipe 0 in recipes.xml (it holds recipes 1 to 3)\n"},
      {{"--report"},
       2,
       "kavrolin: --report needs a recipe number, as in --report 1\nTry 'kavrolin --help'.\n"},
      {{"--xml", "-1"}, 2, "kavrolin: --xml takes a whole number from 1, not '-1'\nTry 'kavrolin --help'.\n"},
      {{"--report=2x"},
       2,
       "kavrolin: --report takes a whole number from 1, not '2x'\nTry 'kavrolin --help'.\n"},
      {{"--list", "1"},
       2,
       "kavrolin: unexpected argument '1' after --list (it takes no other)\nTry 'kavrolin --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const Answer answer = ask(folder.path(), c.arguments);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.errors, c.errors);
    EXPECT_EQ(answer.output, "");
  }
}

TEST(LibraryCommandsElsewhere, AMissingOrUnreadableLibraryIsNamed) {
  ScratchFolder empty;
  const Answer missing = ask(empty.path(), {"--list"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors,
            "kavrolin: recipes.xml: no recipe library in this folder (a recipe designed here starts it)\n");
  testsupport::writeBytes(empty.path() / "recipes.xml",
                          "<RECIPES><RECIPE><NAME>\x1b[2J</NAME></RECIPE></RECIPES>");
  const Answer foreign = ask(empty.path(), {"--report", "1"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_EQ(
      foreign.errors,
      "kavrolin: recipes.xml: recipe 1 cannot be taken back: it has no KAVROLIN_RECIPE record (it was not "
      "written by this program)\n");
  EXPECT_EQ(foreign.output, "");
}

}  // namespace
}  // namespace e2e
