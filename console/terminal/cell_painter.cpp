// Painting cells as terminal bytes: the cheapest cursor move, attribute changes from the last cell drawn,
// glyphs as UTF-8.
#include "console/terminal/cell_painter.h"

#include "console/core/cp437.h"

namespace con::term {

std::string CellPainter::moveTo(int row, int col) {
  if (row == row_ && col == col_) return {};
  std::string best = strings_.cursorTo(row, col);
  if (row_ >= 0 && col_ >= 0) {
    // A move along the row, then maybe one down or up the column: whichever is shortest.
    std::string along;
    if (col < col_ && !strings_.left.empty() && col_ - col <= 4) {
      for (int i = col; i < col_; ++i) along += strings_.left;
    }
    if (col != col_ && strings_.columnTo) {
      const std::string direct = strings_.columnTo(col);
      if (!direct.empty() && (along.empty() || direct.size() < along.size())) along = direct;
    }
    const bool alongOk = col == col_ || !along.empty();
    std::string vertical;
    if (row != row_ && strings_.rowTo) vertical = strings_.rowTo(row);
    const bool verticalOk = row == row_ || !vertical.empty();
    if (alongOk && verticalOk && vertical.size() + along.size() < best.size()) best = vertical + along;
  }
  row_ = row;
  col_ = col;
  return best;
}

std::string CellPainter::resetAttributes() {
  styleKnown_ = true;
  current_ = CellStyle{};
  return strings_.defaultColours + strings_.reset;
}

void CellPainter::forget() {
  styleKnown_ = false;
  row_ = col_ = -1;
}

void CellPainter::style(std::string& out, const CellStyle& wanted) {
  if (styleKnown_ && current_ == wanted) return;
  const bool attributeOff = (current_.bold && !wanted.bold) || (current_.blink && !wanted.blink) ||
                            (current_.reverse && !wanted.reverse);
  if (!styleKnown_ || attributeOff) {
    out += strings_.reset;
    styleKnown_ = true;
    // Some terminals keep their colours through an attribute reset: set them again in any case.
    current_ = CellStyle{kUnknown, kUnknown, false, false, false};
  }
  if (wanted.bold && !current_.bold) out += strings_.bold;
  if (wanted.blink && !current_.blink) out += strings_.blink;
  if (wanted.reverse && !current_.reverse) out += strings_.reverse;
  if (wanted.foreground >= 0 && wanted.foreground != current_.foreground && strings_.foreground) {
    out += strings_.foreground(wanted.foreground);
  }
  if (wanted.background >= 0 && wanted.background != current_.background && strings_.background) {
    out += strings_.background(wanted.background);
  }
  current_ = wanted;
}

void CellPainter::cell(std::string& out, int row, int col, const Cell& cell) {
  const bool corner = row == lines_ - 1 && col == cols_ - 1;
  if (corner && strings_.cornerScrolls && strings_.marginsOff.empty()) return;  // cannot be drawn safely
  out += moveTo(row, col);
  style(out, styleOf(cell, depth_));
  if (corner && strings_.cornerScrolls) out += strings_.marginsOff;
  appendUtf8(out, cp437ToUnicode(cell.ch));
  if (corner && strings_.cornerScrolls) out += strings_.marginsOn;
  // After the terminal's last column the cursor waits to wrap: where it is depends on the terminal.
  if (col + 1 < cols_) {
    col_ = col + 1;
  } else {
    row_ = col_ = -1;
  }
}

std::string CellPainter::paint(const Screen* shown, const Screen& model) {
  std::string out;
  if (shown == nullptr) {
    out += resetAttributes();
    out += strings_.clear;
    row_ = col_ = 0;
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& wanted = model.at(row, col);
      if (shown != nullptr && shown->at(row, col) == wanted) continue;
      cell(out, row - 1, col - 1, wanted);
    }
  }
  return out;
}

}  // namespace con::term
