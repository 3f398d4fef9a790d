// The 80x25 colour text screen as pure data: cells, cursor, colours and the write/newline/scroll/fit rules.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace con {

struct Cell {
  std::uint8_t ch = ' ';  // a code page 437 code
  std::uint8_t fg = 7;    // 0..15
  std::uint8_t bg = 0;    // 0..7
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kWindowRows = 24;  // rows 1..24 scroll; row 25 stands outside the text window

  Screen();

  // Colour state. Arguments are taken as already range-checked by the caller.
  void setForeground(int fg) { fg_ = fg; }  // 0..31, 16..31 = blinking
  void setBackground(int bg) { bg_ = bg; }  // 0..15, low three bits reach the cells
  void setBorder(int border) { border_ = border; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int border() const { return border_; }
  Cell blankCell() const;  // a space in the current colours

  // Cursor. Row 1..25, column 1..81 (81 = pending wrap after column 80).
  void moveCursor(int row, int col);
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }
  void setInsertCursor(bool insert) { insertCursor_ = insert; }
  int row() const { return row_; }
  int col() const { return col_; }
  int visibleCol() const { return col_ > kCols ? kCols : col_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool insertCursor() const { return insertCursor_; }

  void clear();                             // rows 1..24 to blanks, cursor to 1,1; row 25 untouched
  void putChar(std::uint8_t ch);            // the character rule
  void putCharKeepColors(std::uint8_t ch);  // as putChar, but the cell keeps its colours
  void newline();                           // the newline rule (scrolls rows 1..24)
  void writeText(std::string_view text);    // characters one by one, no fit rule
  void writeItem(std::string_view text);    // fit rule, then the characters
  void tabTo(int column);

  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  Cell& at(int row, int col) {
    stamps_.of[row - 1] = freshStamp();
    return cells_[index(row, col)];
  }

  // When a row last changed: every change of a row (or a chance to change it) gives it a stamp no change
  // of any screen has had before, so a row whose stamp is the one a reader saw holds what it held then. A
  // copy keeps the stamps of what it copied. Drawing reads only the rows whose stamps moved.
  std::uint64_t rowStamp(int row) const { return stamps_.of[row - 1]; }

  // Becomes a copy of `other`, the same as assigning it; only the rows whose stamps differ are copied, as
  // the others hold what they held when they were copied.
  void copyFrom(const Screen& other);

  // Counts every scroll of the text window; the line editor uses it to follow its line's start.
  std::uint64_t scrollCount() const { return scrolls_; }

  bool operator==(const Screen&) const = default;

 private:
  static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  static std::uint64_t freshStamp();
  void stampRows(int first, int last);
  void scrollWindow();

  std::array<Cell, kRows * kCols> cells_{};
  int fg_ = 7, bg_ = 0, border_ = 0;
  int row_ = 1, col_ = 1;
  bool cursorVisible_ = true;
  bool insertCursor_ = false;
  std::uint64_t scrolls_ = 0;
  // The stamps say when rows changed, not what they hold: screens alike are equal whatever their stamps.
  struct Stamps {
    std::array<std::uint64_t, kRows> of{};
    bool operator==(const Stamps&) const { return true; }
  };
  Stamps stamps_;
};

}  // namespace con
