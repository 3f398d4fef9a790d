// What the frame writer gets from the terminfo database for the terminal types the programs meet: the
// attributes turned off alone only where the description is plain SGR, the row-end clear with what it
// fills the row with, and the strings that turn automatic margins off.
#include "console/system/terminfo_strings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

namespace con::term {
namespace {

// The strings the frame writer gets for `term` (UTF-8, a line feed that only moves down), or nothing where
// the type is not installed here.
std::optional<TerminalStrings> stringsOf(const char* term) {
  ::setenv("TERM", term, 1);
  if (!loadDescription(STDOUT_FILENO)) {
    std::printf("terminal type %s is not installed here; its case is left out\n", term);
    return std::nullopt;
  }
  std::optional<TerminalStrings> strings = describedStrings(describedDepth(), true, true);
  unloadDescription();
  EXPECT_TRUE(strings.has_value()) << term << " is installed but gives no strings";
  return strings;
}

TEST(TerminfoStrings, AttributesGoOffAloneOnlyWhereTheDescriptionIsPlainSgr) {
  struct Case {
    const char* term;
    bool offAlone;  // SGR 22, 25 and 27
    bool erasesInBackground;
  };
  const Case cases[] = {
      {"xterm-256color", true, true}, {"tmux-256color", true, false}, {"screen", true, false},
      {"linux", true, true},          {"vt100", false, false},  // no colours: the reset stays the only way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const std::optional<TerminalStrings> strings = stringsOf(c.term);
    if (!strings) continue;
    EXPECT_EQ(strings->boldOff, c.offAlone ? "\x1b[22m" : "");
    EXPECT_EQ(strings->blinkOff, c.offAlone ? "\x1b[25m" : "");
    EXPECT_EQ(strings->reverseOff, c.offAlone ? "\x1b[27m" : "");
    EXPECT_EQ(strings->clearRowEnd, "\x1b[K") << "without its delay";
    EXPECT_EQ(strings->erasesInBackground, c.erasesInBackground);
  }
}

// The last frame is painted with automatic margins off: by the description's own strings, by DEC's mode
// where a terminal that speaks ANSI sequences has none in its description (tmux, screen), and not at all on
// a terminal of another kind, which would show the bytes.
TEST(TerminfoStrings, MarginsAreTheDescriptionsOrTheAnsiModeOrNone) {
  struct Case {
    const char* term;
    bool margins;
  };
  const Case cases[] = {
      {"xterm-256color", true}, {"tmux-256color", true}, {"screen", true},
      {"linux", true},          {"vt100", true},         {"vt52", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    ::setenv("TERM", c.term, 1);
    if (!loadDescription(STDOUT_FILENO)) {
      std::printf("terminal type %s is not installed here; its case is left out\n", c.term);
      continue;
    }
    const MarginStrings margins = describedMargins();
    unloadDescription();
    EXPECT_EQ(margins.off, c.margins ? "\x1b[?7l" : "");
    EXPECT_EQ(margins.on, c.margins ? "\x1b[?7h" : "");
  }
}

// The cursor motions, formatted from the description's parameterised strings: the usual decimal form
// without its delay, counting from 1, at the first and the far cells; another form as the terminfo library
// formats it.
TEST(TerminfoStrings, MotionsAreFormattedAsTheDescriptionSays) {
  struct Case {
    const char* term;
    const char* corner;     // cup at row 0, column 0
    const char* inside;     // cup at row 4, column 9
    const char* far;        // cup at row 99, column 199
    const char* rowFour;    // vpa to row 4, or none
    const char* columnTen;  // hpa to column 9, or none
  };
  const Case cases[] = {
      {"xterm-256color", "\x1b[1;1H", "\x1b[5;10H", "\x1b[100;200H", "\x1b[5d", "\x1b[10G"},
      {"tmux-256color", "\x1b[1;1H", "\x1b[5;10H", "\x1b[100;200H", "\x1b[5d", "\x1b[10G"},
      {"vt100", "\x1b[1;1H", "\x1b[5;10H", "\x1b[100;200H", nullptr, nullptr},  // "$<5>" left out
      {"cons25", "\x1b[1;1H", "\x1b[5;10H", "\x1b[100;200H", "\x1b[5d", "\x1b[10`"},
      {"vt52", "\x1bY  ", "\x1bY$)", "\x1bY\x83\xe7", nullptr, nullptr},  // the row and column as characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const std::optional<TerminalStrings> strings = stringsOf(c.term);
    if (!strings) continue;
    EXPECT_EQ(strings->cursorTo(0, 0), c.corner);
    EXPECT_EQ(strings->cursorTo(4, 9), c.inside);
    EXPECT_EQ(strings->cursorTo(99, 199), c.far);
    ASSERT_EQ(static_cast<bool>(strings->rowTo), c.rowFour != nullptr);
    if (c.rowFour != nullptr) {
      EXPECT_EQ(strings->rowTo(4), c.rowFour);
    }
    ASSERT_EQ(static_cast<bool>(strings->columnTo), c.columnTen != nullptr);
    if (c.columnTen != nullptr) {
      EXPECT_EQ(strings->columnTo(9), c.columnTen);
    }
  }
}

}  // namespace
}  // namespace con::term
