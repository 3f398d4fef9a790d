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

}  // namespace
}  // namespace e2e
