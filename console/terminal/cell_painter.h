// The bytes that bring a terminal from the cells it shows to the model's: cursor moves, attributes and
// glyphs, keeping the attributes the last cell left set so a small change costs only a few bytes.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "console/core/screen.h"
#include "console/terminal/palette.h"

namespace con::term {

// What the terminal understands, from its description. Rows and columns count from 0; a string left empty
// (or a function left unset) is a capability the terminal lacks, except `cursorTo`, `reset` and `clear`.
struct PaintStrings {
  std::function<std::string(int row, int col)> cursorTo;
  std::function<std::string(int row)> rowTo;                      // same column
  std::function<std::string(int col)> columnTo;                   // same row
  std::string left;                                               // one column to the left
  std::function<std::string(int colour)> foreground, background;  // unset on a monochrome terminal
  std::string defaultColours;                                     // the terminal's own colours back
  std::string reset;                                              // all attributes off
  std::string bold, blink, reverse;
  std::string clear;  // blank screen, cursor at the top left
  // Writing the bottom-right cell scrolls the screen unless automatic margins are off meanwhile.
  bool cornerScrolls = false;
  std::string marginsOff, marginsOn;
};

class CellPainter {
 public:
  CellPainter(PaintStrings strings, ColourDepth depth) : strings_(std::move(strings)), depth_(depth) {}

  void setSize(int lines, int cols) {
    lines_ = lines;
    cols_ = cols;
  }
  // The cells of `model` that differ from `shown`; every cell after a clear when `shown` is null.
  std::string paint(const Screen* shown, const Screen& model);
  std::string moveTo(int row, int col);  // the cursor, counting from 0
  // Attributes and colours back to the terminal's own, before anything else writes to it.
  std::string resetAttributes();
  // Something else has written to the terminal: its cursor and attributes are not known any more.
  void forget();

 private:
  void style(std::string& out, const CellStyle& wanted);
  void cell(std::string& out, int row, int col, const Cell& cell);

  static constexpr int kUnknown = -2;  // a colour not known (-1 is the terminal's own)
  PaintStrings strings_;
  ColourDepth depth_;
  int lines_ = Screen::kRows, cols_ = Screen::kCols;
  bool styleKnown_ = false;
  CellStyle current_;        // when `styleKnown_`; colours may be kUnknown
  int row_ = -1, col_ = -1;  // the cursor; -1 when not known (also just after the last column)
};

}  // namespace con::term
