// Reading tmux's captures: SGR state that carries from line to line, colours of each kind, wide lines padded.
#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

TEST(CaptureParsing, StylesCarryAcrossLinesAndEveryColourFormIsRead) {
  const std::string text =
      "\x1b[38;5;227m\x1b[48;5;130m\x1b[5mA\x1b[25mB\n"   // 256 colours, blink on and off
      "C\x1b[0mD\x1b[1;93;41mE\x1b[39;49m\xe2\x95\x94\n"  // carried over, reset, bold bright, defaults, UTF-8
      "\x1b[7mF";
  const Capture c = parseCapture(text, 4, 4);
  ASSERT_EQ(c.cells.size(), 4u);
  EXPECT_EQ(c.at(1, 1).fg, 227);
  EXPECT_EQ(c.at(1, 1).bg, 130);
  EXPECT_TRUE(c.at(1, 1).blink);
  EXPECT_FALSE(c.at(1, 2).blink);
  EXPECT_EQ(c.at(2, 1).fg, 227) << "the state carries over to the next line";
  EXPECT_EQ(c.at(2, 2).fg, -1);
  EXPECT_EQ(c.at(2, 3).fg, 11);
  EXPECT_EQ(c.at(2, 3).bg, 1);
  EXPECT_TRUE(c.at(2, 3).bold);
  EXPECT_EQ(c.at(2, 4).glyph, "\u2554");
  EXPECT_EQ(c.at(2, 4).fg, -1);
  EXPECT_TRUE(c.at(2, 4).bold);
  EXPECT_TRUE(c.at(3, 1).reverse);
  EXPECT_EQ(c.at(3, 2).glyph, " ") << "short lines are padded to the width";
  EXPECT_EQ(c.row(1), "AB");
  EXPECT_EQ(c.text(), "AB\nCDE\u2554\nF\n");
}

TEST(CaptureParsing, TheSameLookIsWhatCanBeSeen) {
  // Two captures of one row of three cells, the cursor on the third; the first cell differs between them.
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    bool same;
  };
  // Each row ends in the terminal's own colours: an "x", and the blank under the cursor.
  const Case cases[] = {
      {"a space in another foreground", "\x1b[38;5;227;48;5;16m \x1b[mx", "\x1b[38;5;231;48;5;16m \x1b[mx",
       true},
      {"a no-break space in another foreground, bold", "\x1b[38;5;1;44m\u00a0\x1b[mx",
       "\x1b[1;38;5;2;44m\u00a0\x1b[mx", true},
      {"a letter in another foreground", "\x1b[38;5;227;48;5;16mA\x1b[mx", "\x1b[38;5;231;48;5;16mA\x1b[mx",
       false},
      {"a letter bold", "\x1b[48;5;16mA\x1b[mx", "\x1b[1;48;5;16mA\x1b[mx", false},
      {"a space on another background", "\x1b[48;5;16m \x1b[mx", "\x1b[48;5;130m \x1b[mx", false},
      {"a space blinking", "\x1b[48;5;16m \x1b[mx", "\x1b[5;48;5;16m \x1b[mx", false},
      {"a reversed space in another foreground", "\x1b[7;38;5;1m \x1b[mx", "\x1b[7;38;5;2m \x1b[mx", false},
      {"a space against a no-break space", " x", "\u00a0x", false},
      {"the blank under the cursor in another foreground", "xx\x1b[38;5;1m ", "xx\x1b[38;5;2m ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture a = parseCapture(c.first, 3, 1), b = parseCapture(c.second, 3, 1);
    a.cursorRow = b.cursorRow = 1;
    a.cursorCol = b.cursorCol = 3;
    a.cursorVisible = b.cursorVisible = true;
    EXPECT_EQ(a.sameLook(b), c.same);
    EXPECT_EQ(b.sameLook(a), c.same);
  }
  Capture a = parseCapture("x", 3, 1), b = a;
  a.cursorCol = 2;
  b.cursorCol = 3;
  EXPECT_TRUE(a.sameLook(b)) << "a hidden cursor is not seen";
  a.cursorVisible = b.cursorVisible = true;
  EXPECT_FALSE(a.sameLook(b)) << "a cursor that shows is";
}

TEST(CaptureParsing, CellsTmuxLeavesOutAreBlanksOfABackgroundNotKnownWhereTheTerminalClearsInOne) {
  // "x" and two cells tmux does not report, against the row written out in full.
  struct Case {
    const char* name;
    const char* written;
    bool erasesInBackground;
    bool same;
  };
  const Case cases[] = {
      {"blanks in the default colours", "x  ", false, true},
      {"blanks on black, no background erase", "x\x1b[48;5;16m  ", false, false},
      {"blanks on black, background erase", "x\x1b[48;5;16m  ", true, true},
      {"blinking blanks", "x\x1b[5;48;5;16m  ", true, false},
      {"a letter", "x\x1b[48;5;16m y", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture shortRow = parseCapture("x", 3, 1), fullRow = parseCapture(c.written, 3, 1);
    EXPECT_FALSE(shortRow.at(1, 2).reported);
    EXPECT_TRUE(fullRow.at(1, 2).reported);
    shortRow.erasesInBackground = fullRow.erasesInBackground = c.erasesInBackground;
    EXPECT_EQ(shortRow.sameLook(fullRow), c.same);
    EXPECT_EQ(fullRow.sameLook(shortRow), c.same);
  }
}

}  // namespace
}  // namespace e2e
