// The picture of a screen: a blinking cell shows lit, text is escaped for XML, lines and blocks are shapes in
// the cell's colour, and a background is one rectangle per run.
#include "tests/screenshots/screen_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace screenshots {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ScreenSvg, CellsBecomeTextShapesAndBackgrounds) {
  con::Screen screen;
  // Row 1: a blinking yellow X on brown, then "a<b&c" in bright cyan.
  screen.at(1, 1) = con::Cell{'X', 14, 6, true};
  const std::string text = "a<b&c";
  for (int k = 0; k < 5; ++k)
    screen.at(1, 3 + k) = con::Cell{static_cast<std::uint8_t>(text[k]), 11, 1, false};
  // Row 2: a double corner in magenta and a full block in green.
  screen.at(2, 1) = con::Cell{0xC9, 13, 0, false};
  screen.at(2, 2) = con::Cell{0xDB, 10, 0, false};
  const std::string svg = screenSvg(screen, "test");

  EXPECT_NE(svg.find("fill=\"#ffff55\" textLength=\"9\" lengthAdjust=\"spacingAndGlyphs\">X</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">a&lt;b&amp;c</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"9\" height=\"16\" fill=\"#aa5500\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"18\" y=\"0\" width=\"45\" height=\"16\" fill=\"#0000aa\"/>"),
            std::string::npos)
      << "one rectangle for the run of blue";
  // The corner: two arms of two lines each; the block: one rectangle over the cell.
  EXPECT_EQ(count(svg, "fill=\"#ff55ff\""), 4u);
  EXPECT_NE(svg.find("<rect x=\"9\" y=\"16\" width=\"9\" height=\"16\" fill=\"#55ff55\"/>"),
            std::string::npos);
  EXPECT_EQ(svg.find("\u2554"), std::string::npos) << "a line glyph is never text";
}

}  // namespace
}  // namespace screenshots
