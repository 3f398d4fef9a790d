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

std::string repeated(const std::string& step, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += step;
  return out;
}

// Keeps the shortest of the candidates offered; of equal ones, the first.
template <class Candidate>
class Shortest {
 public:
  void offer(Candidate candidate) {
    if (!best_ || candidate.size() < best_->size()) best_ = std::move(candidate);
  }
  std::size_t bound() const { return best_ ? best_->size() : std::string::npos; }
  const std::optional<Candidate>& best() const { return best_; }

 private:
  std::optional<Candidate> best_;
};

}  // namespace

CursorMotion::CursorMotion(const TerminalStrings& strings)
    : makeCursorTo_(strings.cursorTo),
      makeRowTo_(strings.rowTo),
      makeColumnTo_(strings.columnTo),
      carriageReturn_(strings.carriageReturn),
      down_(strings.down),
      up_(strings.up),
      left_(strings.left) {}

Motion CursorMotion::cheapest(CursorPlace from, CursorPlace to, const PassableCells* passable) const {
  if (from == to) return {};
  Shortest<Motion> best;
  best.offer(Motion{cursorTo(to.row, to.col)});
  if (!from.known()) return *best.best();
  Shortest<std::string> vertical;
  if (to.row == from.row) {
    vertical.offer({});
  } else {
    if (makeRowTo_) vertical.offer(rowTo(to.row));
    const std::string& step = to.row > from.row ? down_ : up_;
    const int steps = std::abs(to.row - from.row);
    if (!step.empty() && step.size() * static_cast<std::size_t>(steps) < best.bound()) {
      vertical.offer(repeated(step, steps));
    }
  }
  if (!vertical.best() || vertical.bound() >= best.bound()) return *best.best();
  // Along the row from the cursor's column, or from the first column after a carriage return. Each is
  // weighed only within what could still win.
  if (auto rest = alongRow(from.col, to.row, to.col, passable, best.bound() - vertical.bound())) {
    rest->bytes = *vertical.best() + rest->bytes;
    best.offer(std::move(*rest));
  }
  // From the first column already, a carriage return would only add to the same way.
  const std::size_t viaReturn = vertical.bound() + carriageReturn_.size();
  if (!carriageReturn_.empty() && from.col != 0 && viaReturn < best.bound()) {
    if (auto rest = alongRow(0, to.row, to.col, passable, best.bound() - viaReturn)) {
      rest->bytes = *vertical.best() + carriageReturn_ + rest->bytes;
      best.offer(std::move(*rest));
    }
  }
  return *best.best();
}

// Along `row` from column `fromCol` to `col`: an absolute column, steps left, or the cells in between
// written again where they may be. Nothing when there is no way. Writing through stops at `within` bytes:
// a way that long is of no use to the caller.
std::optional<Motion> CursorMotion::alongRow(int fromCol, int row, int col, const PassableCells* passable,
                                             std::size_t within) const {
  if (fromCol == col) return Motion{};
  Shortest<Motion> best;
  if (makeColumnTo_) best.offer(Motion{columnTo(col)});
  if (col < fromCol && !left_.empty()) best.offer(Motion{repeated(left_, fromCol - col)});
  if (col > fromCol && passable != nullptr) {
    Motion through{{}, row, fromCol, col};
    for (int c = fromCol; c < col; ++c) {
      const std::optional<char32_t> glyph = passable->glyphToPass(row, c);
      if (!glyph) return best.best();
      appendUtf8(through.bytes, *glyph);
      if (through.size() >= std::min(best.bound(), within)) return best.best();
    }
    best.offer(std::move(through));
  }
  return best.best();
}

std::string CursorMotion::cursorTo(int row, int col) const {
  const bool inModel = row < Screen::kRows && col < Screen::kCols;
  return formattedOnce(inModel ? row * Screen::kCols + col : -1, [&] { return makeCursorTo_(row, col); });
}

std::string CursorMotion::rowTo(int row) const {
  return formattedOnce(row < Screen::kRows ? kCells + row : -1, [&] { return makeRowTo_(row); });
}

std::string CursorMotion::columnTo(int col) const {
  return formattedOnce(col < Screen::kCols ? kCells + Screen::kRows + col : -1,
                       [&] { return makeColumnTo_(col); });
}

// A motion's text from the table, formatted the first time. One outside the model's cells, one empty, and
// any that would not fit the table's entries are formatted each time.
template <class Make>
std::string CursorMotion::formattedOnce(int entry, const Make& make) const {
  if (entry < 0 || entry >= kEntries) return make();
  if (table_.empty()) table_.resize(kEntries);
  Formatted& at = table_[entry];
  if (at.length == 0) {
    std::string made = make();
    if (made.empty() || made.size() > std::numeric_limits<std::uint8_t>::max() ||
        formatted_.size() + made.size() > std::numeric_limits<std::uint16_t>::max()) {
      return made;
    }
    at = Formatted{static_cast<std::uint16_t>(formatted_.size()), static_cast<std::uint8_t>(made.size())};
    formatted_ += made;
  }
  return formatted_.substr(at.start, at.length);
}

}  // namespace con::term
