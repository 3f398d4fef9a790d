// A missing data file ends with a note that names where the sample files are installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "console/testing/headless_terminal.h"

namespace con {
namespace {

// Raises a fatal error on a console and checks the note carried by the ProgramExit it throws.
// endWith catches that exception, hands out its note and returns its status, or -1 when nothing
// was thrown. The test varies the error number and the sample folder to show that both must be
// right for a note.
int endWith(Console& console, int number, std::string& note) {
  try {
    console.fatalError(number);
  } catch (const ProgramExit& exit) {
    note = exit.note;
    return exit.status;
  }
  return -1;
}

TEST(MissingFileNote, NamesTheSampleFolderOnlyForAMissingFileAndAnExistingFolder) {
  // The system's temporary folder serves as a sample folder that is sure to exist.
  const std::string existing = std::filesystem::temp_directory_path().string();
  struct Case {
    int number;
    std::string sampleDir;
    bool expectNote;
  };
  const Case cases[] = {
      {err::kFileNotFound, existing, true},
      {err::kDiskFull, existing, false},
      {err::kFileNotFound, "/nonexistent/kavrolin", false},
      {err::kFileNotFound, "", false},
  };
  for (const auto& c : cases) {
    testing::HeadlessTerminal terminal;
    terminal.setRedirected(true);
    VirtualClock clock;
    Console console(Devices{terminal, clock}, ProgramInfo{"KAVROLIN", true, c.sampleDir});
    std::string note;
    EXPECT_EQ(endWith(console, c.number, note), exit_status::kFatal);
    if (c.expectNote) {
      EXPECT_NE(note.find("copy the sample files from " + existing), std::string::npos) << note;
    } else {
      EXPECT_EQ(note, "") << c.number << " " << c.sampleDir;
    }
  }
}

}  // namespace
}  // namespace con
