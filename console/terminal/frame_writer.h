// The one path from the screen model to the terminal: the frame writer keeps what the terminal shows and
// turns each change of the model into the fewest bytes it finds among the terminal's own strings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/core/screen.h"
#include "console/terminal/palette.h"

namespace con::term {

// What the terminal understands, from its description. Rows and columns count from 0; a string left empty
// (or a function left unset) is a capability the terminal lacks, except `cursorTo` and `clear`.
struct TerminalStrings {
  std::function<std::string(int row, int col)> cursorTo;
  std::function<std::string(int row)> rowTo;     // same column
  std::function<std::string(int col)> columnTo;  // same row
  std::string carriageReturn;                    // to the first column of the row
  std::string down, up;                          // one row; never sent from the bottom or the top row
  std::string left;                              // one column
  bool movesInAttributes = true;                 // the cursor may move while bold, blink or reverse are on
  std::function<std::string(int colour)> foreground, background;  // unset on a monochrome terminal
  std::string defaultColours;                                     // the terminal's own colours back
  std::string reset;                                              // all attributes off
  std::string bold, blink, reverse;
  std::string clear;  // blank screen, cursor at the top left
  // Writing the bottom-right cell scrolls the screen unless automatic margins are off meanwhile.
  bool cornerScrolls = false;
  std::string marginsOff, marginsOn;
  std::string cursorHidden, cursorNormal, cursorVeryVisible;
  std::function<std::string(int shape)> cursorShape;  // unset where the shape cannot be chosen
};

class FrameWriter {
 public:
  FrameWriter(TerminalStrings strings, ColourDepth depth);

  // The terminal's size; the model is drawn at its top left.
  void setSize(int lines, int cols);
  // The bytes that bring the terminal from what it shows to `model`: "" when it shows the model already.
  std::string update(const Screen& model);
  // What the terminal shows is not known any more (a resize, a suspend, another writer): the next update
  // clears it and draws every cell.
  void invalidate();
  // The terminal's own attributes, colours and cursor back, before it is handed to someone else; the next
  // update draws everything again.
  std::string release();

 private:
  struct Shown {
    char32_t glyph = U' ';
    CellStyle style;  // after a clear: the terminal's own colours (-1)
    bool operator==(const Shown&) const = default;
  };
  // The cursor and attributes as the terminal has them while an update is written.
  struct Pen {
    CellStyle style;
    bool styleKnown = false;
    int row = -1, col = -1;  // -1: not known (also just after the terminal's last column)
  };
  struct Plan {
    std::string bytes;
    Pen pen;
    std::vector<Shown> shown;
  };

  Plan paint(Plan plan, const std::vector<int>& order, const std::vector<Shown>& target) const;
  std::vector<int> byStyle(const std::vector<int>& changed, const std::vector<Shown>& target, Pen pen,
                           const CellStyle* last) const;
  static CellStyle commonStyle(const std::vector<Shown>& target);
  std::string motion(const Pen& pen, int row, int col, const std::vector<Shown>& shown,
                     const std::vector<Shown>& target) const;
  std::optional<std::string> along(const Pen& pen, int from, int row, int col,
                                   const std::vector<Shown>& shown, const std::vector<Shown>& target) const;
  CellStyle afterReset() const;
  std::string styleChange(Pen& pen, const CellStyle& wanted) const;
  int visibilityFor(const Screen& model) const;
  bool hasCursorShape() const { return static_cast<bool>(strings_.cursorShape); }

  static constexpr int kUnknown = -2;  // a colour not known (-1 is the terminal's own)
  TerminalStrings strings_;
  ColourDepth depth_;
  int lines_ = Screen::kRows, cols_ = Screen::kCols;
  bool shownValid_ = false;
  std::vector<Shown> shown_;  // the model's cells as the terminal shows them, when `shownValid_`
  Pen pen_;
  int visibility_ = -1;  // the cursor: 0 hidden, 1 normal, 2 very visible; -1 not known
  bool insertShape_ = false;
};

}  // namespace con::term
