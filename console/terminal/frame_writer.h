// The one path from the screen model to the terminal: the frame writer keeps what the terminal shows and
// turns each change of the model into the fewest bytes it finds among the terminal's own strings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
  // One attribute off, the others and the colours kept; empty where only the reset turns it off.
  std::string boldOff, blinkOff, reverseOff;
  std::string clear;  // blank screen, cursor at the top left
  // Blanks from the cursor to the end of its row, the cursor left where it is; they take the pen's
  // background where `erasesInBackground` (else the terminal's own).
  std::string clearRowEnd;
  bool erasesInBackground = false;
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
  // One way of drawing an update; what it leaves shown is in `shown_` while it is being weighed.
  struct Plan {
    std::string bytes;
    Pen pen;
  };
  // Bytes that move the cursor; cells [from, to) of `row` written through on the way, in the pen's style.
  struct Motion {
    std::string bytes;
    int row = -1, from = 0, to = 0;
    std::size_t size() const { return bytes.size(); }
  };

  // Whether the terminal showing `shown` at `index` must be changed to show `target`.
  bool differs(int index, const Shown& shown, const Shown& target) const;
  // A cell whose foreground (and bold) cannot be seen: a glyph without ink, not reversed, not under the
  // cursor.
  bool inkless(int index, const Shown& target) const;
  // The cells of `order` drawn, then the cursor put at `cursor` (row, column) when it is given.
  Plan paint(Pen pen, const std::vector<int>& order, const std::vector<Shown>& target,
             std::optional<std::pair<int, int>> cursor);
  bool clearsRowEnd(const Plan& plan, int row, int col, const std::vector<Shown>& target) const;
  void findBlankTails(const std::vector<Shown>& target);
  void moveTo(Plan& plan, int row, int col, const std::vector<Shown>& target);
  // A cell of `shown_` changed by a plan, with what it showed before kept for `undoPaint`.
  void show(int index, const Shown& cell);
  // `shown_` back to what it was before the plan painted.
  void undoPaint();
  std::vector<int> byStyle(const std::vector<int>& changed, const std::vector<Shown>& target, Pen pen,
                           const CellStyle* last) const;
  static CellStyle commonStyle(const std::vector<Shown>& target);
  Motion motion(const Pen& pen, int row, int col, const std::vector<Shown>& shown,
                const std::vector<Shown>& target) const;
  std::optional<Motion> along(const Pen& pen, int from, int row, int col, const std::vector<Shown>& shown,
                              const std::vector<Shown>& target) const;
  CellStyle afterReset() const;
  // The bytes that give the pen `wanted`; with `anyInk`, its foreground and bold are left as they come.
  std::string styleChange(Pen& pen, const CellStyle& wanted, bool anyInk = false) const;
  std::optional<std::string> switchFrom(CellStyle& style, const CellStyle& wanted, bool anyInk,
                                        bool reset) const;
  static const std::string& colour(std::vector<std::string>& made,
                                   const std::function<std::string(int)>& make, int number);
  // The motion strings, each made once: formatting one from the terminal's description costs more than
  // the rest of weighing a jump.
  std::string cursorTo(int row, int col) const;
  std::string rowTo(int row) const;
  std::string columnTo(int col) const;
  std::string madeOnce(int key, const std::function<std::string()>& make) const;
  int visibilityFor(const Screen& model) const;
  bool hasCursorShape() const { return static_cast<bool>(strings_.cursorShape); }

  static constexpr int kUnknown = -2;  // a colour not known (-1 is the terminal's own)
  TerminalStrings strings_;
  ColourDepth depth_;
  struct Colours {
    std::vector<std::string> foreground, background;
  };
  mutable Colours colours_;  // each colour's string, made the first time it is needed
  // The motion strings made so far, one after another in `text`; `at` holds each one's start and length
  // (0: not made yet), by key: cup for each cell of the model, then vpa for each row, hpa for each column.
  struct MotionStrings {
    std::string text;
    std::vector<std::uint32_t> at;
  };
  mutable MotionStrings motions_;
  int lines_ = Screen::kRows, cols_ = Screen::kCols;
  bool shownValid_ = false;
  std::vector<Shown> shown_;   // the model's cells as the terminal shows them, when `shownValid_`
  std::vector<Shown> target_;  // the model being drawn, kept between updates for its storage
  // The cells a plan changed and what they showed before; not kept over a cleared screen (`fromBlank_`),
  // which undoing clears again.
  std::vector<std::pair<int, Shown>> undo_;
  bool fromBlank_ = false;
  Pen pen_;
  int visibility_ = -1;  // the cursor: 0 hidden, 1 normal, 2 very visible; -1 not known
  // The cell under a cursor that shows, during an update: some terminals paint the cursor in the cell's
  // foreground, so it is drawn exactly. -1: none.
  int strictCell_ = -1;
  // Each row's end of plain spaces in one background, during an update (`from` past the row: none).
  struct BlankTail {
    int from = Screen::kCols;
    int background = kUnknown;
  };
  std::array<BlankTail, Screen::kRows> blankTails_;
  bool insertShape_ = false;
};

}  // namespace con::term
