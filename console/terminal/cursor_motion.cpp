// Cursor motion: every way the terminal offers weighed, the shortest taken.
#include "console/terminal/cursor_motion.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "console/core/cp437.h"
#include "console/core/screen.h"

namespace con::term {
namespace {

constexpr int kCells = Screen::kRows * Screen::kCols;
constexpr int kEntries = kCells + Screen::kRows + Screen::kCols;

void appendRepeated(std::string& out, const std::string& step, int times) {
  for (int i = 0; i < times; ++i) out += step;
}

}  // namespace

CursorMotion::CursorMotion(const TerminalStrings& strings)
    : makeCursorTo_(strings.cursorTo),
      makeRowTo_(strings.rowTo),
      makeColumnTo_(strings.columnTo),
      carriageReturn_(strings.carriageReturn),
      down_(strings.down),
      up_(strings.up),
      left_(strings.left),
      cursorToShortest_(strings.cursorToShortest),
      columnToShortest_(strings.columnToShortest) {}

// Every way is weighed by its length alone; of equal ones, the first offered is kept. Only the winner's
// bytes are ever built (`append`).
Motion CursorMotion::cheapest(CursorPlace from, CursorPlace to, const PassableCells* passable) const {
  Motion best;
  best.origin = from;
  best.target = to;
  if (from == to) return best;
  // Most motions of a change: a few cells along the row, written through where no string is shorter.
  if (passable != nullptr && from.known() && from.row == to.row && to.col > from.col &&
      to.col - from.col <= kShortGap) {
    std::size_t length = 0;
    int col = from.col;
    for (; col < to.col; ++col) {
      const std::optional<char32_t> glyph = passable->glyphToPass(to.row, col);
      if (!glyph) break;
      length += utf8Length(*glyph);
    }
    if (col == to.col && throughIsShortest(to, length)) {
      best.length = length;
      best.along = Motion::Along::Through;
      best.row = to.row;
      best.from = from.col;
      best.to = to.col;
      return best;
    }
  }
  best.absolute = true;
  best.length = cursorToLength(to.row, to.col);
  if (!from.known()) return best;
  std::size_t vertical = std::string::npos;
  Motion::Vertical verticalWay = Motion::Vertical::None;
  if (to.row == from.row) {
    vertical = 0;
  } else {
    if (makeRowTo_) {
      vertical = rowToLength(to.row);
      verticalWay = Motion::Vertical::RowTo;
    }
    const std::string& step = to.row > from.row ? down_ : up_;
    const std::size_t steps = step.size() * static_cast<std::size_t>(std::abs(to.row - from.row));
    if (!step.empty() && steps < best.length && steps < vertical) {
      vertical = steps;
      verticalWay = Motion::Vertical::Steps;
    }
  }
  if (vertical >= best.length) return best;
  auto offer = [&](const AlongWay& rest, std::size_t before, int fromCol, bool viaReturn) {
    if (rest.along == kNoWay || before + rest.length >= best.length) return;
    best.length = before + rest.length;
    best.absolute = false;
    best.vertical = verticalWay;
    best.viaReturn = viaReturn;
    best.along = rest.along;
    if (rest.along == Motion::Along::Through) {
      best.row = to.row;
      best.from = fromCol;
      best.to = to.col;
    } else {
      best.row = -1;
      best.from = best.to = 0;
    }
  };
  // Along the row from the cursor's column, or from the first column after a carriage return. Each is
  // weighed only within what could still win.
  offer(alongRow(from.col, to.row, to.col, passable, best.length - vertical), vertical, from.col, false);
  // From the first column already, a carriage return would only add to the same way.
  const std::size_t viaReturn = vertical + carriageReturn_.size();
  if (!carriageReturn_.empty() && from.col != 0 && viaReturn < best.length) {
    offer(alongRow(0, to.row, to.col, passable, best.length - viaReturn), viaReturn, 0, true);
  }
  return best;
}

// The shortest strings spare formatting a motion that cannot be the shorter.
bool CursorMotion::throughIsShortest(CursorPlace to, std::size_t length) const {
  return (length < cursorToShortest_ || length < cursorToLength(to.row, to.col)) &&
         (!makeColumnTo_ || length < columnToShortest_ || length < columnToLength(to.col));
}

void CursorMotion::append(std::string& out, const Motion& motion, const PassableCells* passable) const {
  const CursorPlace from = motion.origin, to = motion.target;
  if (from == to) return;
  if (motion.absolute) return appendCursorTo(out, to.row, to.col);
  if (motion.vertical == Motion::Vertical::RowTo) {
    appendRowTo(out, to.row);
  } else if (motion.vertical == Motion::Vertical::Steps) {
    appendRepeated(out, to.row > from.row ? down_ : up_, std::abs(to.row - from.row));
  }
  if (motion.viaReturn) out += carriageReturn_;
  switch (motion.along) {
    case Motion::Along::None:
      break;
    case Motion::Along::ColumnTo:
      appendColumnTo(out, to.col);
      break;
    case Motion::Along::Left:
      appendRepeated(out, left_, (motion.viaReturn ? 0 : from.col) - to.col);
      break;
    case Motion::Along::Through:
      for (int c = motion.from; c < motion.to; ++c) appendUtf8(out, *passable->glyphToPass(motion.row, c));
      break;
  }
}

// Along `row` from column `fromCol` to `col`: an absolute column, steps left, or the cells in between
// written again where they may be. `kNoWay` when there is none. Writing through stops at `within` bytes:
// a way that long is of no use to the caller.
CursorMotion::AlongWay CursorMotion::alongRow(int fromCol, int row, int col, const PassableCells* passable,
                                              std::size_t within) const {
  if (fromCol == col) return AlongWay{Motion::Along::None, 0};
  AlongWay best{kNoWay, std::string::npos};
  if (makeColumnTo_) best = AlongWay{Motion::Along::ColumnTo, columnToLength(col)};
  if (col < fromCol && !left_.empty()) {
    const std::size_t length = left_.size() * static_cast<std::size_t>(fromCol - col);
    if (length < best.length) best = AlongWay{Motion::Along::Left, length};
  }
  if (col > fromCol && passable != nullptr) {
    const std::size_t bound = std::min(best.length, within);
    std::size_t length = 0;
    for (int c = fromCol; c < col; ++c) {
      const std::optional<char32_t> glyph = passable->glyphToPass(row, c);
      if (!glyph) return best;
      length += utf8Length(*glyph);
      if (length >= bound) return best;
    }
    best = AlongWay{Motion::Along::Through, length};
  }
  return best;
}

// Each motion's entry in the table; -1 outside the model's cells.
int CursorMotion::cursorToEntry(int row, int col) {
  return row < Screen::kRows && col < Screen::kCols ? row * Screen::kCols + col : -1;
}
int CursorMotion::rowToEntry(int row) {
  return row < Screen::kRows ? kCells + row : -1;
}
int CursorMotion::columnToEntry(int col) {
  return col < Screen::kCols ? kCells + Screen::kRows + col : -1;
}

std::size_t CursorMotion::cursorToLength(int row, int col) const {
  return lengthOf(cursorToEntry(row, col), [&] { return makeCursorTo_(row, col); });
}
std::size_t CursorMotion::rowToLength(int row) const {
  return lengthOf(rowToEntry(row), [&] { return makeRowTo_(row); });
}
std::size_t CursorMotion::columnToLength(int col) const {
  return lengthOf(columnToEntry(col), [&] { return makeColumnTo_(col); });
}

void CursorMotion::appendCursorTo(std::string& out, int row, int col) const {
  appendOf(out, cursorToEntry(row, col), [&] { return makeCursorTo_(row, col); });
}
void CursorMotion::appendRowTo(std::string& out, int row) const {
  appendOf(out, rowToEntry(row), [&] { return makeRowTo_(row); });
}
void CursorMotion::appendColumnTo(std::string& out, int col) const {
  appendOf(out, columnToEntry(col), [&] { return makeColumnTo_(col); });
}

// An entry's length, straight from the table where it is there already.
template <class Make>
std::size_t CursorMotion::lengthOf(int entry, const Make& make) const {
  if (entry >= 0 && entry < static_cast<int>(table_.size()) && table_[entry].length != 0)
    return table_[entry].length;
  std::string made;
  const auto text = formattedOnce(entry, make, made);
  return text ? text->size() : made.size();
}

template <class Make>
void CursorMotion::appendOf(std::string& out, int entry, const Make& make) const {
  std::string made;
  const auto text = formattedOnce(entry, make, made);
  out += text ? *text : std::string_view(made);
}

// A motion's text from the table, formatted the first time. One outside the model's cells, one empty, and
// any that would not fit the table's entries are formatted each time, into `made`.
template <class Make>
std::optional<std::string_view> CursorMotion::formattedOnce(int entry, const Make& make,
                                                            std::string& made) const {
  if (entry < 0 || entry >= kEntries) {
    made = make();
    return std::nullopt;
  }
  if (table_.empty()) table_.resize(kEntries);
  Formatted& at = table_[entry];
  if (at.length == 0) {
    made = make();
    if (made.empty() || made.size() > std::numeric_limits<std::uint8_t>::max() ||
        formatted_.size() + made.size() > std::numeric_limits<std::uint16_t>::max()) {
      return std::nullopt;
    }
    at = Formatted{static_cast<std::uint16_t>(formatted_.size()), static_cast<std::uint8_t>(made.size())};
    formatted_ += made;
  }
  return std::string_view(formatted_).substr(at.start, at.length);
}

}  // namespace con::term
