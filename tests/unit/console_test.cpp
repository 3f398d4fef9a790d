// The console facade: argument checks, key polling, and the endings with their reports.
#include "console/facade/console.h"

#include <gtest/gtest.h>

#include "console/core/keys.h"
#include "console/testing/headless_terminal.h"

namespace con {
namespace {

using testing::Harness;

// Each row makes one call just outside an accepted range, on a fresh harness because the fatal
// ending finishes the run. InRangeValuesAreAccepted holds the other side of several limits: row 25
// passes there and 26 fails here, foreground 31 passes and 32 fails, background 15 passes and 16
// fails.
TEST(ConsoleArguments, OutOfRangeEndsWithIllegalFunctionCall) {
  struct Case {
    const char* what;
    std::function<void(Console&)> call;
  };
  // std::nullopt leaves an argument out, so the value at fault is tested alone. The last row
  // leaves out all of them and is refused as well, although a border by itself is enough for
  // setColor.
  const Case cases[] = {
      {"row 26", [](Console& c) { c.locate(26, 1); }},
      {"row 0", [](Console& c) { c.locate(0); }},
      {"column 81", [](Console& c) { c.locate(5, 81); }},
      {"visible 2", [](Console& c) { c.locate(std::nullopt, std::nullopt, 2); }},
      {"foreground 32", [](Console& c) { c.setColor(32); }},
      {"background 16", [](Console& c) { c.setColor(std::nullopt, 16); }},
      {"border -1", [](Console& c) { c.setColor(std::nullopt, std::nullopt, -1); }},
      {"no argument", [](Console& c) { c.setColor(std::nullopt); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h("KELDRIM");
    // The fatal ending waits for a key before it returns, so one has to be scripted; a wait with
    // nothing left in the script throws testing::ScriptExhausted.
    h.terminal.script({"x"});
    EXPECT_EQ(h.run(c.call), exit_status::kFatal);
    // The two spaces after KELDRIM belong to the format: the seven-letter name is followed by two
    // and the eight-letter KAVROLIN by one, so the rest of the line starts in the same column.
    EXPECT_NE(h.text().find("Illegal function call in module KELDRIM  at address"), std::string::npos)
        << h.text();
  }
}

// A numeric field's width counts every character of it, the point included; 25 or more is refused.
TEST(ConsoleArguments, FieldTemplateWidth) {
  struct Case {
    const char* fieldTemplate;
    bool refused;
  };
  // The rows sit on both sides of the limit: 11 digits, the point and 12 digits make 24 and pass,
  // while 12, the point and 12 make 25 and are refused. In the last row the first field, ##, is
  // acceptable, so the refusal has to come from the second, for which no value is supplied.
  const Case cases[] = {
      {"########################", false},  // 24
      {"###########.############", false},  // 24 with the point
      {"#########################", true},  // 25
      {"############.############", true},  // 25 with the point
      {"#######################.#", true},  // 25, one decimal
      {"ok ## then ############.############", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldTemplate);
    Harness h("KAVROLIN");
    h.terminal.script({"x"});
    const int status = h.run([&](Console& console) { console.putUsing(c.fieldTemplate, {1.0f}, true); });
    const bool reported = h.text().find("Illegal function call in module KAVROLIN") != std::string::npos;
    // A run gives -1 when its body returns without ending the program, so an accepted template
    // must leave neither an exit status nor a report.
    EXPECT_EQ(status, c.refused ? exit_status::kFatal : -1);
    EXPECT_EQ(reported, c.refused) << h.text();
  }
}

// Arguments left out keep what earlier calls set. locate(24, 80, 0) moves to row 24 and hides the
// cursor; the last locate then changes just the column, so the cursor ends at row 24, column 1,
// still hidden. The border goes from 15 to 9 in the same way.
TEST(ConsoleArguments, InRangeValuesAreAccepted) {
  Harness h("KELDRIM");
  EXPECT_EQ(h.run([](Console& c) {
    c.locate(25, 1);
    c.locate(24, 80, 0);
    c.setColor(31, 15, 15);
    c.setColor(std::nullopt, std::nullopt, 9);
    c.locate(std::nullopt, 1);  // column 1 of the current row
  }),
            -1);
  EXPECT_EQ(h.screen().row(), 24);
  EXPECT_EQ(h.screen().col(), 1);
  EXPECT_FALSE(h.screen().cursorVisible());
  EXPECT_EQ(h.screen().border(), 9);
}

TEST(ConsoleKeys, PollKeyReturnsKeysInOrder) {
  Harness h("KELDRIM");
  // typeAhead makes keys available before the program asks, so these polls find one at once;
  // script, used in the next test, supplies keys to a program that is already waiting.
  h.terminal.typeAhead({"Up", "x", "Enter", "F1", "Esc", "C-End", "Del"});
  std::vector<Key> got;
  h.run([&](Console& c) {
    for (int i = 0; i < 7; ++i) got.push_back(c.pollKey());
  });
  const std::vector<Key> want = {keys::extended(72), keys::character('x'), keys::kEnter,
                                 keys::extended(59), keys::kEscape,        keys::extended(117),
                                 keys::extended(83)};
  EXPECT_EQ(got, want);
}

TEST(ConsoleKeys, EmptyPollPresentsTheScreenAndWaits) {
  Harness h("KELDRIM");
  h.terminal.script({"k"});
  std::string first;
  h.run([&](Console& c) {
    c.putText("shown");
    first = c.pollKey().text();  // nothing typed yet: waits, then the key is returned
  });
  EXPECT_EQ(first, "k");
  EXPECT_EQ(h.terminal.waits(), 1);
  // This reads what the terminal was given rather than the console's own h.screen(), so putText
  // without a presentation would not satisfy it.
  EXPECT_EQ(testing::rowText(h.terminal.shown(), 1), "shown");
}

// The exception passes out of run instead of turning into an exit status, so a test that waits for
// one key too many stops at once.
TEST(ConsoleKeys, RunningOutOfScriptFailsInsteadOfHanging) {
  Harness h("KELDRIM");
  EXPECT_THROW(h.run([](Console& c) { c.waitKey(); }), testing::ScriptExhausted);
}

// A typed character code page 437 cannot hold is no key, at a question or a key wait, and rings the bell.
TEST(ConsoleKeys, AnUnshowableCharacterRingsTheBellAndIsNoKey) {
  Harness h("KAVROLIN");
  h.terminal.script({"a", "UNSHOWABLE", "b", "Enter"});
  std::string answer;
  EXPECT_EQ(h.run([&](Console& c) { answer = c.promptText("Name").value; }), -1);
  EXPECT_EQ(answer, "ab");
  EXPECT_EQ(h.terminal.bells(), 1);
  // The same rule at a key wait: waitKey must go on past the refused character and return x, not
  // come back with an empty key.
  Harness wait("KELDRIM");
  wait.terminal.script({"UNSHOWABLE", "x"});
  std::string key;
  EXPECT_EQ(wait.run([&](Console& c) { key = c.waitKey().text(); }), -1);
  EXPECT_EQ(key, "x");
  EXPECT_EQ(wait.terminal.bells(), 1);
}

// The harness is built without the true that the Break test below passes. Here C-c neither ends
// the run nor comes back as a key, so the first poll already gives a.
TEST(ConsoleKeys, TheGuideIgnoresTheInterruptKey) {
  Harness h("KELDRIM");
  h.terminal.typeAhead({"C-c", "a"});
  std::string key;
  EXPECT_EQ(h.run([&](Console& c) { key = c.pollKey().text(); }), -1);
  EXPECT_EQ(key, "a");
}

TEST(ConsoleEndings, FatalReportKeepsTheCellColours) {
  Harness h("KAVROLIN", true);
  h.terminal.typeAhead({"z"});  // typed before the report: discarded
  h.terminal.script({"q"});
  const int status = h.run([](Console& c) {
    c.setColor(2, 1);
    c.clearScreen();
    c.putLine("screen text");
    c.setColor(14, 0);
    // The scope object needs its name: an unnamed temporary would be destroyed at the end of this
    // statement, before the failure that is to be reported at its site.
    const ErrorSiteScope site(c, ErrorSite{120, 0x1234, 0xABCD});
    c.fatalError(ErrorNumber::kFileNotFound);
  });
  EXPECT_EQ(status, exit_status::kFatal);
  EXPECT_EQ(h.row(1), "screen text");
  // putLine leaves the cursor on row 2 and the ending starts a new line before its report, which
  // therefore lands on row 3, with the key prompt two rows further down.
  EXPECT_EQ(h.row(3), "File not found in line 120 of module KAVROLIN at address 1234:ABCD");
  EXPECT_EQ(h.row(5), "Hit any key to return to system");
  EXPECT_EQ(h.screen().at(3, 1).fg, 2);  // the cell's colours, not 14 on 0
  EXPECT_EQ(h.screen().at(3, 1).bg, 1);
  EXPECT_EQ(h.screen().row(), 6);
  // The scripted q was used up, so z did not answer the prompt; had it done so, one key would be
  // left.
  EXPECT_EQ(h.terminal.scriptLeft(), 0u);
  EXPECT_GE(h.clock.now(), std::chrono::milliseconds(300));
}

// A failure is reported at the innermost scope's site as it was last moved; a scope that has ended leaves the
// site of the one around it.
TEST(ConsoleEndings, AFailureIsReportedAtTheSiteInScope) {
  struct Case {
    const char* what;
    int failAt;  // 0 before any scope, 1 in the outer one, 2 in the inner one after its move, 3 after the
                 // inner
    const char* location;
  };
  const Case cases[] = {
      {"no scope", 0, "in module KAVROLIN at address 0000:0000"},
      {"outer", 1, "in line 120 of module KAVROLIN at address 1A2F:0C14"},
      {"inner, moved", 2, "in module KAVROLIN at address 1C4E:0A3E"},
      {"inner ended", 3, "in line 120 of module KAVROLIN at address 1A2F:0C14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h("KAVROLIN");
    h.terminal.setRedirected(true);
    // fatalError does not return, so failAt picks a single point of failure, and the last call is
    // reached just for 3, once the inner scope has been destroyed.
    h.run([&](Console& con) {
      if (c.failAt == 0) con.fatalError(ErrorNumber::kDiskFull);
      const ErrorSiteScope outer(con, ErrorSite{120, 0x1A2F, 0x0C14});
      if (c.failAt == 1) con.fatalError(ErrorNumber::kDiskFull);
      {
        ErrorSiteScope inner(con, ErrorSite{120, 0x1C4E, 0x0A10});
        // moveTo replaces the whole site. The new one has no line, so the report leaves out "in
        // line" instead of falling back on the 120 that inner began with or that outer still
        // holds.
        inner.moveTo(ErrorSite{std::nullopt, 0x1C4E, 0x0A3E});
        if (c.failAt == 2) con.fatalError(ErrorNumber::kDiskFull);
      }
      con.fatalError(ErrorNumber::kDiskFull);
    });
    EXPECT_NE(h.text().find(std::string("Disk full ") + c.location), std::string::npos) << h.text();
  }
}

TEST(ConsoleEndings, UnknownErrorNumberAndOwnMessages) {
  Harness h("KELDRIM");
  h.terminal.script({"q"});
  h.run([](Console& c) { c.fatalError(static_cast<ErrorNumber>(99)); });
  EXPECT_EQ(h.row(2), "Unprintable error in module KELDRIM  at address 0000:0000");
  Harness own("KAVROLIN");
  own.terminal.script({"q"});
  own.run([](Console& c) { c.fatalError("malt.dat holds 51 records; at most 31 fit the screen"); });
  // rfind from position 0 can match just at the start, which makes this a prefix test. The full
  // report, with its address, takes 92 characters and cannot fit one row of 80 columns.
  EXPECT_EQ(own.row(2).rfind("malt.dat holds 51 records; at most 31 fit the screen in module KAVROLIN", 0),
            0u);
}

TEST(ConsoleEndings, RedirectionSkipsTheKeyWait) {
  Harness h("KELDRIM");
  h.terminal.setRedirected(true);
  EXPECT_EQ(h.run([](Console& c) { c.fatalError(ErrorNumber::kFileNotFound); }), exit_status::kFatal);
  EXPECT_EQ(h.text().find("Hit any key"), std::string::npos);
  EXPECT_EQ(h.terminal.waits(), 0);
}

TEST(ConsoleEndings, BreakKeyEndsTheFormulatorAheadOfTypedKeys) {
  Harness h("KAVROLIN", true);
  h.terminal.typeAhead({"a", "b", "C-c"});
  h.terminal.script({"q"});
  std::string seen;
  const int status = h.run([&](Console& c) {
    c.putText("Prompt");
    // The break ends the run inside pollKey, so the assignment never happens and seen stays empty,
    // although a and b were typed before C-c.
    seen = c.pollKey().text();
  });
  EXPECT_EQ(status, exit_status::kBreak);
  EXPECT_EQ(seen, "");
  // *Break* is written where the cursor stood, directly after Prompt, unlike a fatal report, which
  // starts on a new line.
  EXPECT_EQ(h.row(1), "Prompt*Break*");
  EXPECT_EQ(h.row(2), "Hit any key to return to system");
  EXPECT_EQ(h.screen().row(), 3);
}

TEST(ConsoleEndings, NormalEndAndSignals) {
  Harness normal("KELDRIM");
  EXPECT_EQ(normal.run([](Console& c) { c.endProgram(); }), exit_status::kNormal);
  EXPECT_TRUE(normal.terminal.finished());
  Harness term("KAVROLIN", true);
  term.terminal.script({"TERM"});
  EXPECT_EQ(term.run([](Console& c) { c.waitKey(); }), exit_status::kTerminated);
  Harness eof("KAVROLIN", true);
  // The key ahead of the end of input is still delivered; the second waitKey is the one that meets
  // EOF and ends the run as fatal.
  eof.terminal.script({"a", "EOF"});
  std::string first;
  EXPECT_EQ(eof.run([&](Console& c) {
    first = c.waitKey().text();
    c.waitKey();
  }),
            exit_status::kFatal);
  EXPECT_EQ(first, "a");
}

// A count rather than a flag, so that closing twice in one ending would show as 2.
class CountingChannel : public OpenChannel {
 public:
  void closeForEnding() override { ++closed; }
  int closed = 0;
};

TEST(ConsoleEndings, EveryEndingClosesTheOpenFile) {
  for (int kind = 0; kind < 3; ++kind) {
    Harness h("KAVROLIN", true);
    // The break case needs both entries: C-c interrupts waitKey, then q answers the prompt that
    // follows.
    h.terminal.script({"C-c", "q"});
    // Declared outside the body so that it is still alive when the ending calls closeForEnding
    // through the registered pointer.
    CountingChannel channel;
    h.run([&](Console& c) {
      RunnerAccess::openChannel(c, &channel);
      if (kind == 0) c.endProgram();
      if (kind == 1) c.fatalError(ErrorNumber::kDiskFull);
      c.waitKey();
    });
    EXPECT_EQ(channel.closed, 1) << kind;
  }
}

}  // namespace
}  // namespace con
