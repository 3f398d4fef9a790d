// The printer stream as byte tables, the console's printer channel and its errors, and queue-state mapping.
#include "console/core/printer.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/testing/headless_terminal.h"
#include "tests/support/printable.h"

namespace con {
namespace {

using testing::Harness;

using testsupport::printable;

// Converts each job by the single-string printable from the test support. The using declaration
// above puts both overloads in one scope, so the inner call takes the string one and does not call
// itself again.
std::vector<std::string> printable(const std::vector<std::string>& jobs) {
  std::vector<std::string> out;
  for (const std::string& job : jobs) out.push_back(printable(job));
  return out;
}

// n must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string xs(int n) {
  return std::string(static_cast<std::size_t>(n), 'x');
}

// Each row prints into a fresh console and checks three things together: the jobs already handed
// over, the text still collected, and the column. A change to the stream's line rules has to keep
// all three in step.
TEST(PrinterStream, ColumnAndLineRules) {
  struct Case {
    const char* what;
    std::function<void(Printer&)> print;
    std::vector<std::string> jobs;  // pages handed over at form feeds
    std::string pending;            // collected since the last form feed
    // Counted from 0. Since the 80th character ends the line by itself, the column after a full
    // line is 0 and not 80.
    int column;
  };
  // Two rules meet here. A character that fills column 79 brings its own CR LF, so putLine of 80
  // characters gives the full line and then an empty one. An item longer than the rest of the line
  // first moves to a new line: at column 70, 11 characters move and 10 stay, filling the line
  // exactly. Template output skips that second rule: from column 76, " 4.5" fills the line and the
  // last "0" of " 4.50" lands on the next.
  const std::vector<Case> cases = {
      {"81 characters print as two lines",
       [](Printer& p) { p.putLine(xs(81)); },
       {},
       xs(80) + "\r\nx\r\n",
       0},
      {"80 characters print the line and an empty line",
       [](Printer& p) { p.putLine(xs(80)); },
       {},
       xs(80) + "\r\n\r\n",
       0},
      {"79 characters", [](Printer& p) { p.putLine(xs(79)); }, {}, xs(79) + "\r\n", 0},
      {"empty putLine", [](Printer& p) { p.putLine(); }, {}, "\r\n", 0},
      {"CR in a text is followed by LF", [](Printer& p) { p.putText("ab\rcd"); }, {}, "ab\r\ncd", 2},
      {"CR LF in a text is not doubled", [](Printer& p) { p.putText("ab\r\ncd"); }, {}, "ab\r\ncd", 2},
      {"CR at the end of a text, then putLine's end",
       [](Printer& p) { p.putLine("ab\r"); },
       {},
       "ab\r\n\r\n",
       0},
      {"bare LF is sent and keeps the column", [](Printer& p) { p.putText("ab\ncd"); }, {}, "ab\ncd", 4},
      {"LF after a line end is sent", [](Printer& p) { p.putLine("a"), p.putText("\n"); }, {}, "a\r\n\n", 0},
      {"form feed alone, column kept", [](Printer& p) { p.putText("ab"), p.putText("\f"); }, {"ab\f"}, "", 2},
      {"report lines then a form feed",
       [](Printer& p) { p.putLine("one"), p.putLine("two"), p.putText("\f"); },
       {"one\r\ntwo\r\n\f"},
       "",
       0},
      {"each form feed ends a page",
       [](Printer& p) { p.putLine("a"), p.putText("\f"), p.putLine("b"), p.putText("\f"), p.putText("c"); },
       {"a\r\n\f", "b\r\n\f"},
       "c",
       1},
      {"form feed inside a text", [](Printer& p) { p.putText("a\fb"); }, {"a\f"}, "b", 2},
      {"an item that does not fit starts a new line",
       [](Printer& p) { p.putText(xs(70)), p.putText("0123456789a"); },
       {},
       xs(70) + "\r\n0123456789a",
       11},
      {"an item that just fits, and the 80th character ends the line",
       [](Printer& p) { p.putText(xs(70)), p.putText("0123456789"); },
       {},
       xs(70) + "0123456789\r\n",
       0},
      {"an empty item never moves", [](Printer& p) { p.putText(xs(75)), p.putText(""); }, {}, xs(75), 75},
      {"a long item from column 0 wraps",
       [](Printer& p) { p.putText(xs(170)); },
       {},
       xs(80) + "\r\n" + xs(80) + "\r\n" + xs(10),
       10},
      {"backspace moves the column back", [](Printer& p) { p.putText("ab\bc"); }, {}, "ab\bc", 2},
      {"backspace at column 0", [](Printer& p) { p.putText("\b"); }, {}, "\b", 0},
      {"other control bytes do not move the column",
       [](Printer& p) { p.putText("\t\x1B"); },
       {},
       "\t\x1B",
       0},
      {"code page 437 bytes are printable",
       [](Printer& p) { p.putText(std::string(80, '\xC4')); },
       {},
       std::string(80, '\xC4') + "\r\n",
       0},
      {"plain number", [](Printer& p) { p.putNumber(5.5f); }, {}, " 5.5 ", 5},
      {"a plain number follows the fit rule",
       [](Printer& p) { p.putText(xs(76)), p.putNumber(5.5f); },
       {},
       xs(76) + "\r\n 5.5 ",
       5},
      {"template output has no fit rule",
       [](Printer& p) { p.putText(xs(76)), p.putUsing("##.##", {4.5f}, true); },
       {},
       xs(76) + " 4.5\r\n0\r\n",
       0},
      {"template with text field",
       [](Printer& p) {
         // The doubled backslashes are C++ escapes for the two that bound the text field. The
         // field is 16 wide, so "Pale Malt" gets 7 blanks; one literal blank and the 5 places of
         // ##.## bring the column to 16 + 1 + 5 = 22.
         p.putUsing("\\              \\ ##.##", {std::string("Pale Malt"), 6.0f}, false);
       },
       {},
       "Pale Malt         6.00",
       22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h("KAVROLIN");
    // The body returns without ending the program and without an error, and run reports that as
    // -1. Any other status means that the printing itself stopped the run, and the screen text
    // then tells why.
    EXPECT_EQ(h.run([&](Console& con) { c.print(con.printer()); }), -1) << h.text();
    EXPECT_EQ(printable(h.printer.jobs), printable(c.jobs));
    // The body never calls endProgram, so text after the last form feed is still pending here and
    // has not become a job. That is what lets the row check it.
    EXPECT_EQ(printable(h.console.printer().pending()), printable(c.pending));
    EXPECT_EQ(h.console.printer().column(), c.column);
  }
}

TEST(PrinterChannel, OpenedOnFirstUseAndTheRestSubmittedAtTheEnd) {
  Harness h("KAVROLIN");
  // Building the harness must not touch the printer; the first call of printer() opens it.
  EXPECT_EQ(h.printer.opens, 0);
  const int status = h.run([&](Console& con) {
    con.printer().putLine("line");
    con.printer().putText("\f");
    con.printer().putLine("left over");
    // Ending the program hands over what was collected since the form feed. Without this call
    // "left over" would stay pending, as in the table test above.
    con.endProgram();
  });
  EXPECT_EQ(status, exit_status::kNormal);
  // printer() is called three times and still opens the device once.
  EXPECT_EQ(h.printer.opens, 1);
  // The last job goes out as it stands: no form feed is added to it.
  EXPECT_EQ(printable(h.printer.jobs), printable(std::vector<std::string>{"line\r\n\f", "left over\r\n"}));
}

TEST(PrinterChannel, Failures) {
  struct Case {
    const char* what;
    // openError strikes at the first printer() call, submitError when a job is handed over, at a
    // form feed or at the end of the program.
    std::optional<ErrorNumber> openError, submitError;
    std::function<void(Console&)> body;
    const char* message;
    // jobs holds what the printer took, failed what it refused. A refused job must appear in
    // failed once and in jobs not at all.
    std::vector<std::string> jobs, failed;
  };
  // The error leaves the body at the statement that raised it: in the out of paper row "never"
  // shows up in neither list. The device fault row has a body that ends normally, yet the refused
  // last job turns the end into a fatal one. In the last row the printer is fine and the error
  // comes from setColor, but the collected "a" still reaches the printer.
  const Case cases[] = {
      {"no printer",
       ErrorNumber::kDeviceUnavailable,
       {},
       [](Console& c) { c.printer().putLine("x"); },
       "Device unavailable",
       {},
       {}},
      {"not ready at first use",
       ErrorNumber::kDeviceTimeout,
       {},
       [](Console& c) { c.printer(); },
       "Device timeout",
       {},
       {}},
      {"out of paper at the form feed",
       {},
       ErrorNumber::kOutOfPaper,
       [](Console& c) { c.printer().putLine("a"), c.printer().putText("\f"), c.printer().putLine("never"); },
       "Out of paper",
       {},
       {"a\r\n\f"}},
      {"fault on the last job at a normal end",
       {},
       ErrorNumber::kDeviceFault,
       [](Console& c) { c.printer().putLine("a"), c.endProgram(); },
       "Device fault",
       {},
       {"a\r\n"}},
      {"other failure",
       {},
       ErrorNumber::kDeviceIoError,
       [](Console& c) { c.printer().putText("\f"); },
       "Device I/O error",
       {},
       {"\f"}},
      {"a file error while printing still hands over what was printed",
       {},
       {},
       [](Console& c) { c.printer().putLine("a"), c.setColor(99); },
       "Illegal function call",
       {"a\r\n"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h("KAVROLIN");
    h.printer.openError = c.openError;
    h.printer.submitError = c.submitError;
    h.terminal.script({"x"});
    const int status = h.run([&](Console& con) {
      const ErrorSiteScope site(con, ErrorSite{120, 0x0F3A, 0x0042});
      c.body(con);
    });
    EXPECT_EQ(status, exit_status::kFatal);
    EXPECT_NE(h.text().find(std::string(c.message) + " in line 120 of module KAVROLIN at address 0F3A:0042"),
              std::string::npos)
        << h.text();
    // A failed job is never handed over a second time.
    EXPECT_EQ(printable(h.printer.jobs), printable(c.jobs));
    EXPECT_EQ(printable(h.printer.failed), printable(c.failed));
  }
}

// The device list is built by hand with terminal, clock and file system, and names no printer. The
// first use must then give the same error as a printer that reports itself unavailable on opening.
// No error site is set, so the message has no line number.
TEST(PrinterChannel, WithoutABackendThereIsNoPrinter) {
  testing::HeadlessTerminal terminal;
  VirtualClock clock;
  terminal.script({"x"});
  Console console(Devices{terminal, clock, systemFileSystem()}, ProgramInfo{"KELDRIM"});
  EXPECT_EQ(testing::runProgram(console, [](Console& c) { c.printer(); }), exit_status::kFatal);
  EXPECT_NE(testing::screenText(RunnerAccess::screen(console))
                .find("Device unavailable in module KELDRIM  at address"),
            std::string::npos);
}

// queueErrorNumber turns a queue's state into the error the program sees, or into nothing when
// printing can go on.
TEST(PrinterQueueState, ErrorMapping) {
  struct Case {
    const char* what;
    // The rows give it as accepting jobs, stopped, and the list of reasons.
    QueueState state;
    bool jobActive;
    std::optional<ErrorNumber> number;
    // Reasons already present before the job; empty unless a row sets them.
    std::vector<std::string> oldReasons = {};
  };
  // A queue that does not accept jobs is a timeout. A stopped one is judged by all its reasons,
  // old ones too: paper first, then other faults, and a timeout if there is only "paused" or
  // nothing. A running queue is judged only while a job is active and only by new reasons: with
  // media-empty-error old and other-error new, the result is a device fault and not out of paper.
  const Case cases[] = {
      {"idle and accepting", {true, false, {"none"}}, false, {}},
      {"printing", {true, false, {"none"}}, true, {}},
      {"not accepting jobs", {false, false, {}}, false, ErrorNumber::kDeviceTimeout},
      {"stopped by the operator", {true, true, {"paused"}}, false, ErrorNumber::kDeviceTimeout},
      {"stopped without a reason", {true, true, {}}, false, ErrorNumber::kDeviceTimeout},
      {"out of paper", {true, true, {"paused", "media-empty-error"}}, false, ErrorNumber::kOutOfPaper},
      {"paper needed", {true, true, {"media-needed-warning"}}, false, ErrorNumber::kOutOfPaper},
      {"other fault", {true, true, {"paused", "other-error"}}, false, ErrorNumber::kDeviceFault},
      {"cover open", {true, true, {"cover-open-error"}}, false, ErrorNumber::kDeviceFault},
      {"off line while printing", {true, false, {"offline-report"}}, true, ErrorNumber::kDeviceTimeout},
      {"timed out while printing", {true, false, {"timed-out"}}, true, ErrorNumber::kDeviceTimeout},
      {"connecting while printing",
       {true, false, {"connecting-to-device"}},
       true,
       ErrorNumber::kDeviceTimeout},
      {"a fault left on an idle queue is old news", {true, false, {"media-empty-error"}}, false, {}},
      {"a warning while printing", {true, false, {"toner-low-warning"}}, true, {}},
      {"a fault from before the job, while printing",
       {true, false, {"media-empty-error"}},
       true,
       {},
       {"media-empty-error"}},
      {"a new fault while printing",
       {true, false, {"media-empty-error", "other-error"}},
       true,
       ErrorNumber::kDeviceFault,
       {"media-empty-error"}},
      {"stopped again with the old reason",
       {true, true, {"paused", "media-empty-error"}},
       true,
       ErrorNumber::kOutOfPaper,
       {"media-empty-error"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(queueErrorNumber(c.state, c.jobActive, c.oldReasons), c.number) << c.what;
  }
}

}  // namespace
}  // namespace con
