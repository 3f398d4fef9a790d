// The line a fatal ending leaves for standard error: what really failed, naming the file and the system's
// reason, or the printer's, while the report on the screen stays as it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/core/printer.h"
#include "console/core/text_file.h"
#include "console/facade/console.h"
#include "console/testing/headless_terminal.h"
#include "console/testing/recording_printer.h"
#include "tests/support/data_folder.h"

namespace con {
namespace {

namespace fs = std::filesystem;

// What one run leaves behind. The line stays empty when the ending has nothing for standard error,
// as after a normal end or a break.
struct Ending {
  int status = -1;
  std::string screen;
  std::string line;
};

// Runs the body on a console and terminal of its own, so no state passes from one case to the
// next. The terminal counts as redirected, which lets a fatal ending finish without a scripted
// key. Leaving the printer null gives a console that has none.
Ending endOf(const std::function<void(Console&)>& body, const std::string& sampleDir = {},
             testing::RecordingPrinter* printer = nullptr) {
  testing::HeadlessTerminal terminal;
  terminal.setRedirected(true);
  VirtualClock clock;
  // Declared after the terminal and the clock, so it is destroyed before them. The file system is
  // the real one, which is why the file cases need a current folder of their own.
  Console console(Devices{terminal, clock, systemFileSystem(), nullptr, printer},
                  ProgramInfo{"KAVROLIN", true, sampleDir, "~/brewing"});
  Ending ending;
  ending.status = testing::runProgram(console, body, &ending.line);
  ending.screen = testing::screenText(RunnerAccess::screen(console));
  return ending;
}

TEST(ErrorLine, FilesNameThemselvesAndTheSystemsReason) {
  const testsupport::DataFolder folder;  // the current folder while it lives
  // A folder that exists, for the cases with samples installed. The second case names
  // /nonexistent/kavrolin instead, and its line loses the advice to copy the files.
  const std::string samples = fs::temp_directory_path().string();
  // Each of these three files makes a different read fail: nothing to read, 1E39 above the largest
  // float of about 3.4E38, and 70000 above the 32767 that a std::int16_t can hold.
  folder.write("empty.dat", "");
  folder.write("huge.dat", "1E39,\r\n");
  folder.write("wide.dat", "70000,\r\n");
  // The relative name lands in the data folder, so this has to follow the construction of folder.
  // A directory under the report's name makes opening it for output fail.
  fs::create_directory("folder.prn");
  struct Case {
    const char* what;
    std::function<void(Console&)> body;
    std::string sampleDir;
    std::string line;
    std::string report;  // on the screen
  };
  const Case cases[] = {
      {"missing, with the samples installed", [](Console& c) { TextFile(c, "hop.dat", FileMode::Input); },
       samples,
       "hop.dat: No such file or directory (in ~/brewing; copy the sample files from " + samples + ")",
       "File not found"},
      {"missing, without them", [](Console& c) { TextFile(c, "hop.dat", FileMode::Input); },
       "/nonexistent/kavrolin", "hop.dat: No such file or directory (in ~/brewing)", "File not found"},
      {"a folder in place of the report", [](Console& c) { TextFile(c, "folder.prn", FileMode::Output); },
       samples, "folder.prn: Is a directory", "Path/File access error"},
      {"nothing left to read",
       [](Console& c) {
         std::string text;
         TextFile(c, "empty.dat", FileMode::Input).readItem(text);
       },
       samples, "empty.dat: the file ends before everything the program reads from it",
       "Input past end of file"},
      {"a number too large for a float",
       [](Console& c) {
         float value = 0;
         TextFile(c, "huge.dat", FileMode::Input).readItem(value);
       },
       samples, "huge.dat: '1E39' is out of range for a number", "Overflow"},
      {"a number too large for a whole number",
       [](Console& c) {
         // The type of the variable sets the range: 70000 would fit a float, but not this one, and
         // the line says "a whole number" accordingly.
         std::int16_t value = 0;
         TextFile(c, "wide.dat", FileMode::Input).readItem(value);
       },
       samples, "wide.dat: '70000' is out of range for a whole number", "Overflow"},
      {"a report of the program's own",
       [](Console& c) {
         // The first text goes to the screen and the second to standard error, so the two may be
         // worded differently.
         c.fatalError("Too many records in malt.dat (60; at most 31)", "malt.dat: 60 records, at most 31");
       },
       samples, "malt.dat: 60 records, at most 31", "Too many records in malt.dat (60; at most 31)"},
      {"a console argument out of range", [](Console& c) { c.locate(26); }, samples,
       "locate: out of range (row 1 to 25, column 1 to 80, cursor 0 or 1)", "Illegal function call"},
      {"a bad tune", [](Console& c) { c.playTune("Q"); }, samples, "playTune: not a tune: \"Q\"",
       "Illegal function call"},
      {"an error with nothing to add", [](Console& c) { c.fatalError(ErrorNumber::kDiskNotReady); }, samples,
       "Disk not ready", "Disk not ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ending ending = endOf(c.body, c.sampleDir);
    EXPECT_EQ(ending.status, exit_status::kFatal);
    EXPECT_EQ(ending.line, c.line);
    // The added " in " ties the match to the end of the message, where the location begins; a
    // longer message with the same opening would not pass.
    EXPECT_NE(ending.screen.find(c.report + " in "), std::string::npos) << ending.screen;
  }
}

TEST(ErrorLine, ThePrinterSaysWhyInItsOwnWords) {
  struct Case {
    const char* what;
    // At most one of the two is set in a row, and it selects whether the printer fails on opening
    // or on taking the page.
    std::optional<ErrorNumber> openError, submitError;
    std::string reason;
    std::string line;
  };
  // A reason from the printer takes the place of the error's own text: kDeviceTimeout appears just
  // as the words about queue 'lab'. With an empty reason the line falls back on the text of the
  // error number, here "Out of paper".
  const Case cases[] = {
      {"no destination",
       ErrorNumber::kDeviceUnavailable,
       {},
       "no default destination (set one with lpoptions -d, or PRINTER)",
       "printer: no default destination (set one with lpoptions -d, or PRINTER)"},
      {"a queue that rejects the page",
       {},
       ErrorNumber::kDeviceTimeout,
       "queue 'lab' is not accepting jobs",
       "printer: queue 'lab' is not accepting jobs"},
      {"a backend with nothing to add", {}, ErrorNumber::kOutOfPaper, "", "printer: Out of paper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RecordingPrinter printer;
    printer.openError = c.openError;
    printer.submitError = c.submitError;
    printer.reason = c.reason;
    const Ending ending = endOf([](Console& con) { con.printer().putText("page\f"); }, {}, &printer);
    EXPECT_EQ(ending.status, exit_status::kFatal);
    EXPECT_EQ(ending.line, c.line);
  }
  // No printer is passed, so the console has a null one, and asking it to print must end with a
  // line of its own.
  const Ending none = endOf([](Console& con) { con.printer().putText("page\f"); });
  EXPECT_EQ(none.line, "printer: there is no printer");
}

TEST(ErrorLine, TheFirstFailureOfARunGivesTheLine) {
  testing::RecordingPrinter printer;
  printer.submitError = ErrorNumber::kOutOfPaper;
  printer.reason = "queue 'lab' is out of paper";
  // The last page fails only as the ending submits it; the file error that started the ending is the line.
  const Ending ending = endOf(
      [](Console& c) {
        // There is no form feed, unlike in the test above, so the page is still pending when
        // fatalError starts the ending and its submission fails second.
        c.printer().putText("unfinished page");
        c.fatalError(ErrorNumber::kDiskFull, "recipe.prn: No space left on device");
      },
      {}, &printer);
  EXPECT_EQ(ending.status, exit_status::kFatal);
  EXPECT_EQ(ending.line, "recipe.prn: No space left on device");
}

// breakEnding is called directly, so no C-c has to be scripted. Both lines must be empty, not
// merely free of an error text.
TEST(ErrorLine, NormalAndBreakEndingsLeaveNone) {
  EXPECT_EQ(endOf([](Console& c) { c.endProgram(); }).line, "");
  EXPECT_EQ(endOf([](Console& c) { c.breakEnding(); }).line, "");
}

}  // namespace
}  // namespace con
