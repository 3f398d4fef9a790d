// The real terminal under a probe program: exact glyphs and colours, every key under each terminal type,
// the interrupt and suspend keys, resize, signals, crashes, suspend and resume, and bytes sent.
#include <signal.h>

#include <algorithm>
#include <cstdio>

#include "console/core/cp437.h"
#include "tests/e2e/fixture.h"
#include "tests/support/printable.h"

namespace e2e {
namespace {

using Terminal = EndToEnd;

// The expected text comes from the console library's own CP437 table and UTF-8 encoder, so these
// tests check which cell shows which code, not whether the table itself is right.
std::string glyphOf(int code) {
  std::string text;
  con::appendUtf8(text, con::cp437ToUnicode(static_cast<std::uint8_t>(code)));
  return text;
}

// Whether this system's terminfo describes a terminal type (the rarer ones are optional packages).
bool knownTerminal(const std::string& term) {
  const bool known = runCommand({"infocmp", term}).status == 0;
  if (!known) std::printf("terminal type %s is not installed here; its case is left out\n", term.c_str());
  return known;
}

// Returns the first frame as the baseline for later comparisons. The probe writes "probe ready" on
// row 25 after the glyph and colour cells, so the wait also keeps keys and signals from being sent
// before it has drawn them.
Capture startProbe(TmuxSession& tmux, const ScratchFolder& folder, const TmuxSession::Options& options = {},
                   std::vector<std::string> arguments = {}) {
  std::vector<std::string> argv = {probeBinary().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  tmux.start(argv, folder.path(), options);
  return tmux.waitForText("probe ready");
}

TEST_F(Terminal, EveryGlyphAndColourIsDrawnExactly) {
  const Capture screen = startProbe(tmux, folder);
  for (int code = 0; code < 256; ++code) {
    // Same layout as the probe's loop: code 65 gives 65 / 32 = 2 and 65 % 32 = 1, so it is looked
    // up at row 3, column 2.
    const StyledCell& cell = screen.at(1 + code / 32, 1 + code % 32);
    EXPECT_EQ(cell.glyph, glyphOf(code)) << "code " << code;
    // The blanks (0, the space, 255) show no ink: their foreground is whatever was cheapest to leave.
    EXPECT_EQ(colourMismatch(cell, 7, 0), "") << "code " << code;
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const StyledCell& plain = screen.at(10 + bg, 1 + fg);
      const StyledCell& blinking = screen.at(10 + bg, 17 + fg);
      EXPECT_EQ(plain.glyph, "X");
      EXPECT_EQ(colourMismatch(plain, fg, bg), "");
      EXPECT_FALSE(plain.blink);
      // The probe adds 16 to the foreground on backgrounds 0 to 3 only, so blinking must stop at
      // row 13. Apart from the blink, the two halves must match cell by cell.
      EXPECT_EQ(blinking.blink, bg < 4) << "fg " << fg << " bg " << bg;
      EXPECT_EQ(renditionOf(blinking), renditionOf(plain)) << "fg " << fg << " bg " << bg;
    }
  }
}

TEST_F(Terminal, FewerColoursAreMappedByTheTerminalsDepth) {
  struct Case {
    const char* term;
    int fg, bg;
    bool bold, reverse;
  };
  // The probe's yellow X on brown (PC colours 14 on 6).
  const Case cases[] = {
      {"rxvt-unicode", 11, 3, false, false},  // 88 colours: the 16 SGR colours, bright as 90-97
      {"linux", 3, 3, true, false},           // 8 colours: bright by bold
      {"vt100", -1, -1, true, true},          // no colours: bold for bright, reverse for a background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    if (!knownTerminal(c.term)) continue;
    TmuxSession session;
    TmuxSession::Options options;
    options.term = c.term;
    options.height = 26;  // a row to spare for the shell's line after the end
    const Capture screen = startProbe(session, folder, options);
    // Background 6 is on row 16 and foreground 14 in column 15. The cell's colours are terminal
    // numbers, in which the red and blue bits are swapped against the PC's: 6 (binary 110) becomes
    // 3 (011), and bright 14 becomes 8 + 3 = 11. A -1 means the terminal's default colour.
    const StyledCell& cell = screen.at(10 + 6, 1 + 14);
    EXPECT_EQ(cell.glyph, "X");
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
    EXPECT_EQ(cell.bold, c.bold);
    EXPECT_EQ(cell.reverse, c.reverse);
    EXPECT_EQ(screen.at(1, 2).glyph, glyphOf(1)) << "glyphs do not depend on colours";
    // With or without an alternate screen, the last frame stays where it was, the shell's line below it.
    session.sendKeys({"C-q"});
    EXPECT_EQ(session.waitForEnd().describe(), "exit status 0");
    const Capture after = session.capture();
    EXPECT_EQ(after.row(25), "probe ready") << after.text();
    EXPECT_EQ(after.at(16, 15).fg, c.fg);
    // The frame fills rows 1 to 25, so a cursor on row 26 shows that the shell's line will not
    // overwrite it.
    EXPECT_EQ(after.cursorRow, 26);
  }
}

TEST_F(Terminal, EveryKeyIsRecognisedUnderEachTerminalType) {
  // These are tmux's key names; the probe logs its own, so PPage, NPage, IC and DC come back as
  // PgUp, PgDn, Ins and Del.
  const std::vector<std::string> keys = {
      "Up",     "Down",    "Left",  "Right", "Home",   "End", "PPage", "NPage", "IC", "DC",
      "F1",     "F2",      "F3",    "F4",    "F5",     "F6",  "F7",    "F8",    "F9", "F10",
      "C-Left", "C-Right", "C-End", "Enter", "BSpace", "Tab", "a",     "Z",     "7"};
  // The two typed characters are logged by their CP437 codes, é as #130 and the shade as #176.
  // Escape is sent last because its name in the log then marks that everything before it has
  // arrived.
  const std::string expected =
      "Up Down Left Right Home End PgUp PgDn Ins Del F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 C-Left C-Right C-End "
      "Enter "
      "BSpace Tab 'a' 'Z' '7' #130 #176 Esc";
  for (const char* term : {"tmux-256color", "xterm-256color", "screen-256color", "linux"}) {
    SCOPED_TRACE(term);
    if (!knownTerminal(term)) continue;
    TmuxSession session;
    TmuxSession::Options options;
    options.term = term;
    startProbe(session, folder, options);
    session.sendKeys(keys);        // all at once: type-ahead
    session.type("\u00e9\u2591");  // é and a shade character
    session.sendKeys({"Escape"});
    const Capture screen = session.waitFor(
        [&](const Capture& c) {
          return c.row(20).size() + c.row(21).size() + c.row(22).size() > 0 &&
                 (c.row(20) + c.row(21) + c.row(22)).find("Esc") != std::string::npos;
        },
        "the key log");
    // Rows come back without trailing blanks, so joining them is exact only if no separator falls
    // in column 80. Here the names up to F10 take 77 columns and row 20 ends in "C-L", with "eft"
    // on row 21. Check this again when adding or reordering keys.
    std::string log = screen.row(20) + screen.row(21) + screen.row(22);
    while (!log.empty() && log.back() == ' ') log.pop_back();
    EXPECT_EQ(log, expected);
  }
}

// Started without the "break" argument, so the interrupt key must not end the probe. The final b
// proves that the two keys before it were already dealt with when the log is compared.
TEST_F(Terminal, InterruptAndSuspendKeysNeverReachTheProgramAsKeys) {
  startProbe(tmux, folder);
  tmux.sendKeys({"a", "C-c", "C-z", "b"});
  const Capture screen = tmux.waitFor(
      [](const Capture& c) { return c.row(20).find("'b'") != std::string::npos; }, "the key log");
  EXPECT_EQ(screen.row(20), "'a' 'b'");
  EXPECT_TRUE(screen.contains("probe ready"));
}

// Had the keys been taken in order of arrival, the log on row 20 would show 'a' 'b' Up before the
// break.
TEST_F(Terminal, InterruptActsBeforeKeysTypedAheadOfIt) {
  startProbe(tmux, folder, {}, {"break"});
  tmux.sendKeys({"a", "b", "Up", "C-c"});  // one write: all pending together
  const Capture screen = tmux.waitForText("Hit any key to return to system");
  EXPECT_TRUE(screen.contains("*Break*"));
  EXPECT_FALSE(screen.contains("'a'") || screen.contains("Up"))
      << "keys typed before the interrupt were taken:\n"
      << screen.text();
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
}

TEST_F(Terminal, FatalErrorReportWaitsForAKeyAndEndsWithStatus1) {
  startProbe(tmux, folder);
  tmux.sendKeys({"C-e"});
  const Capture screen = tmux.waitForText("Hit any key to return to system");
  EXPECT_TRUE(screen.contains("File not found in module PROBE")) << screen.text();
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 1");
  // Checked again after the end: the report must remain on the screen the user is left with.
  EXPECT_TRUE(tmux.capture().contains("File not found in module PROBE"));
}

TEST_F(Terminal, SmallTerminalShowsANoticeAndTheScreenComesBackWhole) {
  const Capture before = startProbe(tmux, folder);
  tmux.resize(60, 20);
  tmux.waitForText("needs 80 x 25, this terminal is 60 x 20");
  tmux.resize(80, 25);
  // The key waits until the whole frame is back, since it changes row 20 and the look could then
  // no longer equal the baseline.
  tmux.waitFor([&](const Capture& c) { return c.sameLook(before); }, "the screen back");
  tmux.sendKeys({"q"});  // the program kept running meanwhile
  const Capture after =
      tmux.waitFor([](const Capture& c) { return c.row(20) == "'q'"; }, "the screen after the resize");
  for (int row = 1; row <= 18; ++row) EXPECT_EQ(after.row(row), before.row(row)) << "row " << row;
  // Row 10 has background 0 and column 7 foreground 6, so colours are checked after the redraw as
  // well as text.
  EXPECT_EQ(colourMismatch(after.at(10, 7), 6, 0), "") << "brown";
}

// Only the width is short here, which must be enough for the notice. The probe is started directly
// because startProbe would wait for "probe ready" while the notice is showing.
TEST_F(Terminal, StartingInASmallTerminalShowsTheNoticeFirst) {
  TmuxSession::Options options;
  options.width = 70;
  options.height = 25;
  tmux.start({probeBinary().string()}, folder.path(), options);
  tmux.waitForText("needs 80 x 25, this terminal is 70 x 25");
  tmux.resize(80, 25);
  const Capture screen = tmux.waitForText("probe ready");
  EXPECT_EQ(screen.at(1, 2).glyph, glyphOf(1));
  EXPECT_FALSE(screen.contains("needs 80 x 25"));
}

TEST_F(Terminal, LargerTerminalShowsTheScreenAtTheTopLeft) {
  TmuxSession::Options options;
  options.width = 100;
  options.height = 30;
  const Capture screen = startProbe(tmux, folder, options);
  EXPECT_EQ(screen.at(25, 1).glyph, "p");
  EXPECT_EQ(screen.at(1, 2).glyph, glyphOf(1));
  EXPECT_EQ(screen.at(1, 81).bg, -1) << "outside the 80 x 25 screen the terminal's own colours stay";
}

// The statuses follow the shell's convention of 128 plus the signal number: 128 + 15 = 143 and 128
// + 1 = 129. The probe must exit by itself with them rather than die of the signal. Each case
// needs its own session because the signal ends the program.
TEST_F(Terminal, TermAndHangupEndCleanlyWithTheirStatus) {
  struct Case {
    int signal;
    const char* end;
  };
  for (const Case c : {Case{SIGTERM, "exit status 143"}, Case{SIGHUP, "exit status 129"}}) {
    SCOPED_TRACE(c.end);
    TmuxSession session;
    startProbe(session, folder);
    ASSERT_EQ(::kill(session.programPid(), c.signal), 0);
    EXPECT_EQ(session.waitForEnd().describe(), c.end);
    const Capture after = session.capture();
    EXPECT_FALSE(after.alternateScreen);
    EXPECT_TRUE(after.cursorVisible);
    EXPECT_TRUE(after.contains("probe ready")) << after.text();
  }
}

TEST_F(Terminal, CrashLeavesTheTerminalUsable) {
  startProbe(tmux, folder);
  ASSERT_EQ(::kill(tmux.programPid(), SIGSEGV), 0);
  const ProgramEnd end = tmux.waitForEnd();
  // Killed by the signal, or ended by a sanitizer's report of it.
  EXPECT_TRUE(end.signalled ? end.code == SIGSEGV : end.code != 0) << end.describe();
  const Capture after = tmux.capture();
  EXPECT_FALSE(after.alternateScreen);
  EXPECT_TRUE(after.cursorVisible);
}

// An exception nobody catches ends in std::terminate, which aborts, hence SIGABRT; the terminal
// has to be restored before the process dies.
TEST_F(Terminal, AnUncaughtExceptionLeavesTheTerminalUsable) {
  startProbe(tmux, folder);
  tmux.sendKeys({"C-t"});
  const ProgramEnd end = tmux.waitForEnd();
  EXPECT_TRUE(end.signalled && end.code == SIGABRT) << end.describe();
  const Capture after = tmux.capture();
  EXPECT_FALSE(after.alternateScreen);
  EXPECT_TRUE(after.cursorVisible);
}

TEST_F(Terminal, SuspendRestoresTheShellAndResumeRedrawsExactly) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "needs bash for a shell with job control";
  // The probe runs under an interactive shell here, because something has to take over the
  // terminal when it stops and bring it back with fg.
  tmux.startShell(folder.path(), {});
  tmux.waitForText("$");
  tmux.type(probeBinary().string());
  tmux.sendKeys({"Enter"});
  tmux.waitForText("probe ready");
  tmux.sendKeys({"x"});
  const Capture before = tmux.waitFor([](const Capture& c) { return c.row(20) == "'x'"; }, "the key log",
                                      std::chrono::seconds(15));
  tmux.sendKeys({"C-z"});
  // Both conditions are needed: "Stopped" is the shell's own job message, and the alternate screen
  // must have been left for the shell to be usable.
  const Capture shell =
      tmux.waitFor([](const Capture& c) { return !c.alternateScreen && c.contains("Stopped"); },
                   "the shell after the suspend");
  EXPECT_TRUE(shell.cursorVisible);
  tmux.type("fg");
  tmux.sendKeys({"Enter"});
  const Capture after = tmux.waitFor(
      [](const Capture& c) { return c.alternateScreen == hasAlternateScreen() && c.contains("probe ready"); },
      "the probe after fg");
  // The comparison covers the key log too, so the 'x' typed before the suspend must be redrawn
  // along with the glyphs and colours.
  EXPECT_TRUE(after.sameLook(before)) << "before:\n" << before.text() << "\nafter:\n" << after.text();
  tmux.sendKeys({"C-q"});
  tmux.waitFor([](const Capture& c) { return !c.alternateScreen; }, "the shell after the end");
}

TEST_F(Terminal, UnchangedScreenCostsNothingAndOneCellFewBytes) {
  startProbe(tmux, folder);
  // Recording starts after the first frame is up, so the bytes of the initial drawing are not
  // counted.
  tmux.startRecording();
  tmux.sendKeys({"C-n"});  // the probe rewrites its prompt and polls again: nothing changes
  tmux.sendKeys({"C-n"});
  tmux.sendKeys({"C-o"});  // one cell changes
  // The probe's first Ctrl+O puts a 1 in row 18, column 80. Waiting for it means all three keys
  // have been handled, so the total includes whatever the two Ctrl+N cost.
  tmux.waitFor([](const Capture& c) { return c.row(18).ends_with("1"); }, "the changed cell");
  const std::string bytes = tmux.recorded();
  EXPECT_GT(bytes.size(), 0u);
  // The cell is drawn in the attributes the previous update left set: no reset, no colours again.
  EXPECT_LE(bytes.size(), 30u) << "one changed cell cost " << bytes.size()
                               << " bytes: " << testsupport::printable(bytes);
}

}  // namespace
}  // namespace e2e
