// What the frame writer gets from the terminfo database for the terminal types the programs meet: the
// attributes turned off alone only where the description is plain SGR, and the row-end clear with what it
// fills the row with.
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
    const std::optional<TerminalStrings> strings = describedStrings(describedDepth(), true);
    unloadDescription();
    ASSERT_TRUE(strings.has_value());
    EXPECT_EQ(strings->boldOff, c.offAlone ? "\x1b[22m" : "");
    EXPECT_EQ(strings->blinkOff, c.offAlone ? "\x1b[25m" : "");
    EXPECT_EQ(strings->reverseOff, c.offAlone ? "\x1b[27m" : "");
    EXPECT_EQ(strings->clearRowEnd, "\x1b[K") << "without its delay";
    EXPECT_EQ(strings->erasesInBackground, c.erasesInBackground);
  }
}

}  // namespace
}  // namespace con::term
