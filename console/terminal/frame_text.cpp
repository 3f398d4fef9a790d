// Writing the model out as text, plain or coloured.
#include "console/terminal/frame_text.h"

#include "console/core/cp437.h"

namespace con::term {

// Turns a `Screen`, whose rows and columns count from 1, into one string, keeping nothing between
// calls. The coloured path finds the last row worth printing, then walks each row and writes an
// escape only where the style changes.
std::string plainScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string line;
    for (int col = 1; col <= Screen::kCols; ++col) appendUtf8(line, cp437ToUnicode(screen.at(row, col).ch));
    // On a row of spaces the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

std::string sgrFor(const CellStyle& style, ColourDepth depth) {
  // The leading 0 clears the previous style, so only what is set needs adding; a negative colour
  // adds nothing and stays the terminal's default.
  std::string sgr = "\x1b[0";
  if (style.bold) sgr += ";1";
  if (style.blink) sgr += ";5";
  if (style.reverse) sgr += ";7";
  if (style.foreground >= 0) {
    if (depth == ColourDepth::Colours256) {
      sgr += ";38;5;" + std::to_string(style.foreground);
    } else if (style.foreground >= 8) {
      // Bright colours use the 90 range: 12 gives ";94", while 4 gives ";34".
      sgr += ";9" + std::to_string(style.foreground - 8);
    } else {
      sgr += ";3" + std::to_string(style.foreground);
    }
  }
  if (style.background >= 0) {
    if (depth == ColourDepth::Colours256) {
      sgr += ";48;5;" + std::to_string(style.background);
    } else {
      // Only the low three bits count here: 9 gives ";41".
      sgr += ";4" + std::to_string(style.background & 7);
    }
  }
  return sgr + "m";
}

namespace {
// A cell that shows nothing on a black background.
bool blank(const Cell& cell) {
  return (cell.ch == ' ' || cell.ch == 0 || cell.ch == 255) && cell.bg == 0;
}

int lastRowShowingSomething(const Screen& screen) {
  for (int row = Screen::kRows; row >= 1; --row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (!blank(screen.at(row, col))) return row;
    }
  }
  // With 0 the caller's row loop never runs.
  return 0;
}
}  // namespace

std::string styledScreenText(const Screen& screen, ColourDepth depth, const GlyphEncoding& glyphs) {
  std::string text = glyphs.start();
  CharacterSet set = CharacterSet::Normal;
  const int rows = lastRowShowingSomething(screen);
  for (int row = 1; row <= rows; ++row) {
    // Each row ends in a reset, so its first cell must write its style even if it equals the
    // default `current`.
    bool first = true;
    CellStyle current;
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.at(row, col);
      const CellStyle style = styleOf(cell, depth);
      if (first || style != current) text += sgrFor(style, depth);
      first = false;
      current = style;
      glyphs.append(text, glyphs.shown(cell.ch), set);
    }
    text += glyphs.normal(set);
    set = CharacterSet::Normal;
    text += "\x1b[0m\r\n";
  }
  return text;
}

}  // namespace con::term
