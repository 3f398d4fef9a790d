// The line on standard error after each kind of fatal ending, through the real programs: what failed, named
// as the user would look for it, once the screen has been written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/data_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The last line of the output: standard error's, written after the screen.
std::string lastLine(const std::string& output) {
  std::string text = output;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

const std::string kToPrintOffer = "5\nB\n\033 \033 \033 ";  // no ingredients, each screen left at once

TEST(ErrorLine, EachFatalEndingSaysWhatFailed) {
  struct Case {
    const char* what;
    bool guide;
    std::function<void(const fs::path&)> setup;
    std::string keys;
    std::string line;  // the start of the line, after the folder is put in for FOLDER
  };
  const auto write = [](const char* name, std::string bytes) {
    return [name, bytes](const fs::path& folder) { testsupport::writeBytes(folder / name, bytes); };
  };
  const auto remove = [](const char* name) {
    return [name](const fs::path& folder) { fs::remove(folder / name); };
  };
  const auto folderFor = [](const char* name) {
    return [name](const fs::path& folder) {
      fs::remove(folder / name);
      fs::create_directory(folder / name);
    };
  };
  const Case cases[] = {
      {"a missing data file", false, remove("hop.dat"), "0\n",
       "kavrolin: hop.dat: No such file or directory (in FOLDER"},
      {"a folder for a data file", false, folderFor("malt.dat"), "0\n", "kavrolin: malt.dat: Is a directory"},
      {"too many records", false, write("malt.dat", "60\r\n"), "0\n",
       "kavrolin: malt.dat: 60 records, at most 31"},
      {"no records", false, write("finhop.dat", "0\r\n"), "0\n",
       "kavrolin: finhop.dat: 0 records, at least 1"},
      {"a number out of range", false, write("hop.dat", "1\r\nA,1E39\r\n"), "0\n",
       "kavrolin: hop.dat: '1E39' is out of range for a number"},
      {"records missing", false, write("finhop.dat", "3\r\nA\r\n"), "0\n",
       "kavrolin: finhop.dat: the file ends before everything the program reads from it"},
      {"a folder for the report", false, folderFor("recipe.prn"), "5\nB\n\033 ",
       "kavrolin: recipe.prn: Is a directory"},
      {"the keys ran out", false, [](const fs::path&) {}, "5\n",
       "kavrolin: keyboard input ended while the program was waiting for a key"},
      {"the guide's missing recipe list", true, remove("recipe.lst"), " 3",
       "keldrim: recipe.lst: No such file or directory (in FOLDER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.copyAllFrom(dataFolder());
    c.setup(folder.path());
    const CommandResult run =
        runCommand({(c.guide ? guideBinary() : formulatorBinary()).string()}, c.keys, true, folder.path());
    EXPECT_EQ(run.status, 1);
    std::string line = c.line;
    if (const std::size_t at = line.find("FOLDER"); at != std::string::npos) {
      line.replace(at, 6, folder.path().string());
    }
    EXPECT_EQ(lastLine(run.output).rfind(line, 0), 0u) << lastLine(run.output);
  }
}

TEST(ErrorLine, ThePrinterSaysWhyInTheLine) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  const CommandResult run =
      runCommand({"/usr/bin/env", "CUPS_SERVER=/nonexistent/cups.sock", formulatorBinary().string()},
                 kToPrintOffer + "y\n", true, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lastLine(run.output),
            "kavrolin: printer: no print server answers at /nonexistent/cups.sock; the report is kept in "
            "recipe.prn: print it later with lp -o raw recipe.prn");
}

// What comes from outside (the environment, the folder's name) is in the line with its controls escaped,
// C1 controls as UTF-8 included, and no control byte reaches the terminal.
TEST(ErrorLine, OutsideTextIsEscaped) {
  const std::string hostile =
      "\x1b]2;owned\x07\xc2\x9b"
      "2J\x0c";
  const std::string shown = "\\x1B]2;owned\\x07\\xC2\\x9B2J\\x0C";
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::string folderName;  // a folder of this name inside the scratch folder is the working folder
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"CUPS_SERVER",
       {"CUPS_SERVER=/nonexistent/" + hostile},
       "",
       kToPrintOffer + "y\n",
       "kavrolin: printer: no print server answers at /nonexistent/" + shown + "; the report is kept"},
      {"the working folder's name",
       {},
       "brew" + hostile,
       "0\n",
       "kavrolin: hop.dat: No such file or directory (in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    fs::path folder = scratch.path();
    if (!c.folderName.empty()) {
      folder /= c.folderName;
      fs::create_directory(folder);
    }
    for (const auto& entry : fs::directory_iterator(dataFolder())) {
      fs::copy(entry.path(), folder / entry.path().filename());
    }
    std::string line = c.line;
    if (!c.folderName.empty()) {
      fs::remove(folder / "hop.dat");
      line += scratch.path().string() + "/brew" + shown;
    }
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), c.environment.begin(), c.environment.end());
    argv.push_back(formulatorBinary().string());
    const CommandResult run = runCommand(argv, c.keys, true, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.output).rfind(line, 0), 0u) << lastLine(run.output);
    for (unsigned char byte : run.output) {
      EXPECT_TRUE(byte >= 32 || byte == '\n') << "control byte " << int(byte) << " in " << run.output;
    }
    EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace e2e
