// The frame writer: the changed cells, in the order that costs the fewest bytes, each reached by the
// cheapest cursor motion the terminal offers, with the attributes the last cell left set.
#include "console/terminal/frame_writer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "console/core/cp437.h"

namespace con::term {
namespace {

constexpr int kCells = Screen::kRows * Screen::kCols;
constexpr int kInsertCursorShape = 5;  // a blinking bar, so typing over and inserting look different

std::string repeated(const std::string& step, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += step;
  return out;
}

bool hasAttributes(const CellStyle& style) {
  return style.bold || style.blink || style.reverse;
}

// Keeps the shortest of the candidates offered.
class Shortest {
 public:
  void offer(std::string candidate) {
    if (!best_ || candidate.size() < best_->size()) best_ = std::move(candidate);
  }
  std::size_t bound() const { return best_ ? best_->size() : std::string::npos; }
  const std::optional<std::string>& best() const { return best_; }

 private:
  std::optional<std::string> best_;
};

}  // namespace

FrameWriter::FrameWriter(TerminalStrings strings, ColourDepth depth)
    : strings_(std::move(strings)), depth_(depth), shown_(kCells) {}

void FrameWriter::setSize(int lines, int cols) {
  lines_ = lines;
  cols_ = cols;
}

void FrameWriter::invalidate() {
  shownValid_ = false;
  pen_ = Pen{};
  visibility_ = -1;
}

std::string FrameWriter::release() {
  std::string out = strings_.defaultColours + strings_.reset;
  if (hasCursorShape() && insertShape_) out += strings_.cursorShape(0);
  if (visibility_ != 1) out += strings_.cursorNormal;
  invalidate();
  insertShape_ = false;
  return out;
}

// The attributes after a reset. Colours are left as not known: some terminals keep theirs through it.
CellStyle FrameWriter::afterReset() const {
  CellStyle style;
  if (depth_ != ColourDepth::Monochrome) style.foreground = style.background = kUnknown;
  return style;
}

std::string FrameWriter::styleChange(Pen& pen, const CellStyle& wanted) const {
  if (pen.styleKnown && pen.style == wanted) return {};
  std::string out;
  const bool turnsOff = !pen.styleKnown || (pen.style.bold && !wanted.bold) ||
                        (pen.style.blink && !wanted.blink) || (pen.style.reverse && !wanted.reverse);
  if (turnsOff) {
    // Only a full reset turns an attribute off, and it takes the colours with it.
    out += strings_.reset;
    pen.style = afterReset();
    pen.styleKnown = true;
  }
  if (wanted.bold && !pen.style.bold) out += strings_.bold;
  if (wanted.blink && !pen.style.blink) out += strings_.blink;
  if (wanted.reverse && !pen.style.reverse) out += strings_.reverse;
  if (wanted.foreground >= 0 && wanted.foreground != pen.style.foreground && strings_.foreground) {
    out += strings_.foreground(wanted.foreground);
  }
  if (wanted.background >= 0 && wanted.background != pen.style.background && strings_.background) {
    out += strings_.background(wanted.background);
  }
  pen.style = wanted;
  return out;
}

// Along the target row from column `from` to `col`: an absolute column, steps left, or the cells in between
// written again as they are, where the pen already has their attributes. Nothing when there is no way.
std::optional<std::string> FrameWriter::along(const Pen& pen, int from, int row, int col,
                                              const std::vector<Shown>& shown,
                                              const std::vector<Shown>& target) const {
  if (from == col) return std::string();
  Shortest best;
  if (strings_.columnTo) best.offer(strings_.columnTo(col));
  if (col < from && !strings_.left.empty()) best.offer(repeated(strings_.left, from - col));
  if (col > from && pen.styleKnown) {
    std::string through;
    bool possible = true;
    for (int c = from; c < col && possible; ++c) {
      const int index = row * Screen::kCols + c;
      possible = shown[index] == target[index] && target[index].style == pen.style;
      if (possible) appendUtf8(through, shown[index].glyph);
      possible = possible && through.size() < best.bound();
    }
    if (possible) best.offer(std::move(through));
  }
  return best.best();
}

std::string FrameWriter::motion(const Pen& pen, int row, int col, const std::vector<Shown>& shown,
                                const std::vector<Shown>& target) const {
  if (pen.row == row && pen.col == col) return {};
  Shortest best;
  best.offer(strings_.cursorTo(row, col));
  if (pen.row < 0 || pen.col < 0) return *best.best();
  Shortest vertical;
  if (row == pen.row) {
    vertical.offer({});
  } else {
    if (strings_.rowTo) vertical.offer(strings_.rowTo(row));
    const std::string& step = row > pen.row ? strings_.down : strings_.up;
    const int steps = std::abs(row - pen.row);
    if (!step.empty() && step.size() * static_cast<std::size_t>(steps) < best.bound()) {
      vertical.offer(repeated(step, steps));
    }
  }
  if (!vertical.best() || vertical.bound() >= best.bound()) return *best.best();
  // Along the row from where the pen is, or from its first column after a carriage return.
  if (auto rest = along(pen, pen.col, row, col, shown, target)) best.offer(*vertical.best() + *rest);
  if (!strings_.carriageReturn.empty()) {
    if (auto rest = along(pen, 0, row, col, shown, target)) {
      best.offer(*vertical.best() + strings_.carriageReturn + *rest);
    }
  }
  return *best.best();
}

FrameWriter::Plan FrameWriter::paint(Plan plan, const std::vector<int>& order,
                                     const std::vector<Shown>& target) const {
  for (const int index : order) {
    if (plan.shown[index] == target[index]) continue;  // written through on the way to another cell
    const int row = index / Screen::kCols, col = index % Screen::kCols;
    const bool corner = row == lines_ - 1 && col == cols_ - 1;
    if (corner && strings_.cornerScrolls && strings_.marginsOff.empty()) continue;  // cannot be drawn safely
    if (!strings_.movesInAttributes && hasAttributes(plan.pen.style) &&
        (plan.pen.row != row || plan.pen.col != col)) {
      plan.bytes += strings_.reset;
      plan.pen.style = afterReset();
    }
    plan.bytes += motion(plan.pen, row, col, plan.shown, target);
    plan.bytes += styleChange(plan.pen, target[index].style);
    if (corner && strings_.cornerScrolls) plan.bytes += strings_.marginsOff;
    appendUtf8(plan.bytes, target[index].glyph);
    if (corner && strings_.cornerScrolls) plan.bytes += strings_.marginsOn;
    plan.shown[index] = target[index];
    // After the terminal's last column the cursor waits to wrap: where it is depends on the terminal.
    plan.pen.row = col + 1 < cols_ ? row : -1;
    plan.pen.col = col + 1 < cols_ ? col + 1 : -1;
  }
  return plan;
}

// The changed cells grouped by style, each group in reading order: first the group the pen has already,
// then always the group that is cheapest to switch to from the last; `last`, when given, goes last.
std::vector<int> FrameWriter::byStyle(const std::vector<int>& changed, const std::vector<Shown>& target,
                                      Pen pen, const CellStyle* last) const {
  std::vector<CellStyle> styles;
  for (const int index : changed) {
    bool known = false;
    for (const CellStyle& style : styles) known = known || style == target[index].style;
    if (!known) styles.push_back(target[index].style);
  }
  std::vector<int> order;
  order.reserve(changed.size());
  while (!styles.empty()) {
    std::size_t next = 0, cheapest = std::string::npos;
    for (std::size_t k = 0; k < styles.size(); ++k) {
      Pen trial = pen;
      const std::size_t cost = styleChange(trial, styles[k]).size();
      if (cost < cheapest && (last == nullptr || styles.size() == 1 || styles[k] != *last)) {
        cheapest = cost;
        next = k;
      }
    }
    for (const int index : changed) {
      if (target[index].style == styles[next]) order.push_back(index);
    }
    styleChange(pen, styles[next]);
    styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(next));
  }
  return order;
}

// The style most cells of the screen have: most changes to come are in it.
CellStyle FrameWriter::commonStyle(const std::vector<Shown>& target) {
  std::vector<std::pair<CellStyle, int>> counts;
  for (const Shown& cell : target) {
    auto found =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == cell.style; });
    if (found == counts.end()) {
      counts.emplace_back(cell.style, 1);
    } else {
      ++found->second;
    }
  }
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

int FrameWriter::visibilityFor(const Screen& model) const {
  // Insert mode shows another cursor shape; a terminal that cannot change shapes gets its very visible one.
  const bool insert = model.cursorVisible() && model.insertCursor();
  return !model.cursorVisible() ? 0 : (insert && !hasCursorShape()) ? 2 : 1;
}

std::string FrameWriter::update(const Screen& model) {
  std::vector<Shown> target(kCells);
  for (int index = 0; index < kCells; ++index) {
    const Cell& cell = model.at(1 + index / Screen::kCols, 1 + index % Screen::kCols);
    target[index] = Shown{cp437ToUnicode(cell.ch), styleOf(cell, depth_)};
  }
  const int visibility = visibilityFor(model);
  const bool insert = model.cursorVisible() && model.insertCursor();
  const int cursorRow = model.row() - 1, cursorCol = model.visibleCol() - 1;
  // A hidden cursor stays where the last cell left it; one the terminal cannot hide goes to its place.
  const bool placed = visibility != 0 || strings_.cursorHidden.empty();
  std::vector<int> changed;
  if (shownValid_) {
    for (int index = 0; index < kCells; ++index) {
      if (shown_[index] != target[index]) changed.push_back(index);
    }
    const bool cursorSame = visibility == visibility_ && (!hasCursorShape() || insert == insertShape_) &&
                            (!placed || (pen_.row == cursorRow && pen_.col == cursorCol));
    if (changed.empty() && cursorSame) return {};
  }

  std::string out;
  if (visibility == 0 && visibility_ != 0) out += strings_.cursorHidden;  // before it could be seen moving
  Plan start{{}, pen_, shown_};
  if (!shownValid_) {
    out += strings_.defaultColours + strings_.reset + strings_.clear;
    start.pen = Pen{CellStyle{}, true, 0, 0};
    start.shown.assign(kCells, Shown{});
    for (int index = 0; index < kCells; ++index) {
      if (start.shown[index] != target[index]) changed.push_back(index);
    }
  }
  // Three orders: reading order, grouped by style, and grouped with the screen's common style last; the
  // cursor moved to its place after each. The cheapest wins, counting half of what the switch back to the
  // common style would cost the next update.
  const CellStyle common = commonStyle(target);
  Plan best;
  std::size_t bestScore = std::string::npos;
  for (const std::vector<int>& order : {changed, byStyle(changed, target, start.pen, nullptr),
                                        byStyle(changed, target, start.pen, &common)}) {
    Plan plan = paint(start, order, target);
    if (placed) plan.bytes += motion(plan.pen, cursorRow, cursorCol, plan.shown, target);
    Pen after = plan.pen;
    const std::size_t score = 2 * plan.bytes.size() + styleChange(after, common).size();
    if (score < bestScore) {
      bestScore = score;
      best = std::move(plan);
    }
  }
  out += best.bytes;
  if (placed) {
    best.pen.row = cursorRow;
    best.pen.col = cursorCol;
  }
  if (hasCursorShape() && insert != insertShape_)
    out += strings_.cursorShape(insert ? kInsertCursorShape : 0);
  insertShape_ = hasCursorShape() && insert;
  if (visibility != 0 && visibility != visibility_) {
    out += visibility == 2 && !strings_.cursorVeryVisible.empty() ? strings_.cursorVeryVisible
                                                                  : strings_.cursorNormal;
  }
  visibility_ = visibility;
  pen_ = best.pen;
  shown_ = std::move(best.shown);
  shownValid_ = true;
  return out;
}

}  // namespace con::term
