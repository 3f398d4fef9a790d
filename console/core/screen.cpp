// The screen model's rules: writing a character, newline, scrolling the text window, the fit rule, tabs.
#include "console/core/screen.h"

#include <algorithm>
#include <atomic>

namespace con {

// Text goes to the cells at a cursor that may rest one column past the row's end, so a wrap, and
// any scroll it causes, waits for the next character. Scrolling happens only through newline and
// leaves row 25 alone. Each change to the cells also gives its row a fresh stamp, which copyFrom
// compares to skip rows it already holds.
Screen::Screen() {
  cells_.fill(Cell{});
  stampRows(1, kRows);
}

// The counter is shared by all screens, so equal stamps mean equal rows; relaxed order is enough,
// as only uniqueness matters.
std::uint64_t Screen::freshStamp() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Screen::copyFrom(const Screen& other) {
  for (int row = 0; row < kRows; ++row) {
    if (stamps_.of[row] == other.stamps_.of[row]) continue;
    std::copy_n(other.cells_.begin() + row * kCols, kCols, cells_.begin() + row * kCols);
    stamps_.of[row] = other.stamps_.of[row];
  }
  fg_ = other.fg_;
  bg_ = other.bg_;
  border_ = other.border_;
  row_ = other.row_;
  col_ = other.col_;
  cursorVisible_ = other.cursorVisible_;
  insertCursor_ = other.insertCursor_;
  scrolls_ = other.scrolls_;
}

void Screen::stampRows(int first, int last) {
  for (int row = first; row <= last; ++row) stamps_.of[row - 1] = freshStamp();
}

// Foreground 20 gives colour 4 with blink set, and background 9 gives 1.
Cell Screen::blankCell() const {
  return Cell{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_ & 7), (fg_ & 16) != 0};
}

void Screen::moveCursor(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols + 1);
}

void Screen::clear() {
  const Cell blank = blankCell();
  std::fill(cells_.begin(), cells_.begin() + kWindowRows * kCols, blank);
  stampRows(1, kWindowRows);
  row_ = 1;
  col_ = 1;
}

void Screen::scrollWindow() {
  // A forward copy works on these overlapping ranges because the target starts before the source.
  std::copy(cells_.begin() + kCols, cells_.begin() + kWindowRows * kCols, cells_.begin());
  std::fill(cells_.begin() + (kWindowRows - 1) * kCols, cells_.begin() + kWindowRows * kCols, blankCell());
  stampRows(1, kWindowRows);
  ++scrolls_;
}

void Screen::newline() {
  col_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
  } else {
    scrollWindow();
    // From row 25 this brings the cursor back into the window.
    row_ = kWindowRows;
  }
}

void Screen::putChar(std::uint8_t ch) {
  if (col_ > kCols) newline();
  Cell c = blankCell();
  c.ch = ch;
  at(row_, col_) = c;
  ++col_;
}

void Screen::putCharKeepColors(std::uint8_t ch) {
  if (col_ > kCols) newline();
  at(row_, col_).ch = ch;
  ++col_;
}

// As putChar for each character, a row's run at a time.
void Screen::writeText(std::string_view text) {
  while (!text.empty()) {
    if (col_ > kCols) newline();
    const std::size_t run = std::min(text.size(), static_cast<std::size_t>(kCols + 1 - col_));
    // The row is stamped once for the whole run, which ends at column 80 at the latest, so the
    // pointer stays within the row.
    Cell* const cells = &at(row_, col_);
    const Cell blank = blankCell();
    for (std::size_t i = 0; i < run; ++i) {
      cells[i] = blank;
      cells[i].ch = static_cast<std::uint8_t>(text[i]);
    }
    col_ += static_cast<int>(run);
    text.remove_prefix(run);
  }
}

void Screen::writeItem(std::string_view text) {
  if (text.empty()) return;
  const int left = kCols + 1 - col_;
  if (col_ != 1 && static_cast<long>(text.size()) > left) newline();
  writeText(text);
}

void Screen::tabTo(int column) {
  if (column < 1) column = 1;
  // Column 85 becomes 5; with the cursor at column 10 that is behind it, so the tab lands on the
  // next row.
  const int target = ((column - 1) % kCols) + 1;
  if (col_ > target) newline();
  while (col_ < target) putChar(' ');
}

}  // namespace con
