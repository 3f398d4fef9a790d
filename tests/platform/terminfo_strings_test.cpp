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
    ::setenv("TERM", c.term, 1);
    if (!loadDescription(STDOUT_FILENO)) {
      std::printf("terminal type %s is not installed here; its case is left out\n", c.term);
      continue;
    }
    const std::optional<TerminalStrings> strings = describedStrings(describedDepth(), true, true);
    unloadDescription();
    ASSERT_TRUE(strings.has_value());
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

}  // namespace
}  // namespace con::term
