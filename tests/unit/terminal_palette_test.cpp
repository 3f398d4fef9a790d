// Colours as each kind of terminal shows them, and the screen written out as text at the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "console/terminal/frame_text.h"
#include "console/terminal/palette.h"

namespace con::term {
namespace {

TEST(TerminalPalette, EachDepthShowsEveryPcColourDistinctly) {
  struct Case {
    ColourDepth depth;
    int pcColour;
    CellStyle expected;  // as a foreground on black
  };
  const Case cases[] = {
      {ColourDepth::Colours256, 6, {130, 16, false, false, false}},   // brown, not yellow
      {ColourDepth::Colours256, 14, {227, 16, false, false, false}},  // yellow
      {ColourDepth::Colours256, 7, {248, 16, false, false, false}},
      {ColourDepth::Colours256, 8, {240, 16, false, false, false}},
      {ColourDepth::Colours16, 1, {4, 0, false, false, false}},  // PC blue is ANSI 4
      {ColourDepth::Colours16, 6, {3, 0, false, false, false}},
      {ColourDepth::Colours16, 12, {9, 0, false, false, false}},  // light red: bright red
      {ColourDepth::Colours8, 12, {1, 0, true, false, false}},    // bright by bold
      {ColourDepth::Colours8, 4, {1, 0, false, false, false}},
      {ColourDepth::Monochrome, 15, {-1, -1, true, false, false}},
  };
  for (const auto& c : cases) {
    Cell cell;
    cell.fg = static_cast<std::uint8_t>(c.pcColour);
    cell.bg = 0;
    EXPECT_EQ(styleOf(cell, c.depth), c.expected) << "colour " << c.pcColour << " depth " << int(c.depth);
  }
  std::set<int> distinct;
  for (int colour = 0; colour < 16; ++colour) distinct.insert(xterm256Index(colour));
  EXPECT_EQ(distinct.size(), 16u);
}

TEST(TerminalPalette, BlinkAndBackgroundsReachTheStyle) {
  Cell cell{'X', 14, 6, true};
  EXPECT_EQ(styleOf(cell, ColourDepth::Colours256), (CellStyle{227, 130, false, true, false}));
  EXPECT_EQ(sgrFor(styleOf(cell, ColourDepth::Colours256), ColourDepth::Colours256),
            "\x1b[0;5;38;5;227;48;5;130m");
  EXPECT_EQ(sgrFor(styleOf(cell, ColourDepth::Colours16), ColourDepth::Colours16), "\x1b[0;5;93;43m");
  EXPECT_EQ(sgrFor(styleOf(cell, ColourDepth::Colours8), ColourDepth::Colours8), "\x1b[0;1;5;33;43m");
  EXPECT_TRUE(styleOf(cell, ColourDepth::Monochrome).reverse);
}

TEST(FrameText, PlainTextIsTwentyFiveUtf8LinesWithoutTrailingBlanks) {
  Screen screen;
  screen.moveCursor(1, 1);
  screen.writeText("Hello");
  screen.moveCursor(3, 79);
  screen.putChar(201);  // a box corner
  screen.putChar(1);    // a control code shows as its glyph, never as a control byte
  const std::string text = plainScreenText(screen);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  EXPECT_EQ(text.substr(0, 7), "Hello\n\n");
  EXPECT_NE(text.find(std::string(78, ' ') + "\u2554\u263a\n"), std::string::npos);
  for (unsigned char c : text) EXPECT_TRUE(c >= 32 || c == '\n') << int(c);
}

TEST(FrameText, StyledTextLeavesOutBlankRowsAtTheBottom) {
  Screen screen;
  screen.moveCursor(2, 1);
  screen.setForeground(9);
  screen.writeText("Thank you");
  const std::string text = styledScreenText(screen, ColourDepth::Colours256);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_NE(text.find("\x1b[0;38;5;63;48;5;16mThank you"), std::string::npos);
  screen.setBackground(1);
  screen.clear();  // a blue screen is not blank: every row is shown
  const std::string blue = styledScreenText(screen, ColourDepth::Colours256);
  EXPECT_EQ(std::count(blue.begin(), blue.end(), '\n'), 24);
}

}  // namespace
}  // namespace con::term
