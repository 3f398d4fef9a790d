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

// A glyph that puts no ink on its cell: only the background shows (the space, also for code 0, and the
// no-break space at code 255).
bool withoutInk(char32_t glyph) {
  return glyph == U' ' || glyph == U'\u00a0';
}

// Attribute and colour strings in order, adjacent select graphic renditions of the plain form
// ESC [ digits and semicolons m joined into one: their parameters in order, an empty list as 0. Strings of
// any other form are kept as they are. At most 16 parameters go in one, what the Linux console keeps.
class SgrText {
 public:
  void add(const std::string& part) {
    if (part.empty()) return;
    const int more = plainParameters(part);
    if (more == 0) {
      text_ += part;
      parameters_ = 0;
      return;
    }
    if (parameters_ > 0 && parameters_ + more <= kMostParameters) {
      if (text_.ends_with("\x1b[m")) text_.insert(text_.size() - 1, "0");
      text_.back() = ';';
      text_.append(part, 2);
      if (part.size() == 3) text_.insert(text_.size() - 1, "0");
      parameters_ += more;
      return;
    }
    text_ += part;
    parameters_ = more;
  }
  std::string& text() { return text_; }

 private:
  static constexpr int kMostParameters = 16;
  // How many parameters a plain rendition has; 0 for any other string.
  static int plainParameters(const std::string& text) {
    if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[' || text.back() != 'm') return 0;
    int count = 1;
    for (std::size_t at = 2; at + 1 < text.size(); ++at) {
      if (text[at] == ';') {
        ++count;
      } else if (text[at] < '0' || text[at] > '9') {
        return 0;
      }
    }
    return count;
  }
  std::string text_;
  int parameters_ = 0;  // of the plain rendition the text ends with; 0: it ends otherwise
};

// Keeps the shortest of the candidates offered.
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

FrameWriter::FrameWriter(TerminalStrings strings, ColourDepth depth)
    : strings_(std::move(strings)), depth_(depth), shown_(kCells), target_(kCells) {}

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

// From `style` to `wanted` with the reset first, or with each attribute that goes off turned off alone
// (nothing when the terminal cannot). `style` becomes what the pen then has.
std::optional<std::string> FrameWriter::switchFrom(CellStyle& style, const CellStyle& wanted, bool anyInk,
                                                   bool reset) const {
  SgrText out;
  if (reset) {
    out.add(strings_.reset);
    style = afterReset();
  }
  CellStyle result = wanted;
  if (anyInk) {
    result.foreground = style.foreground;
    result.bold = style.bold;
  }
  if (style.bold && !result.bold) {
    if (strings_.boldOff.empty()) return std::nullopt;
    out.add(strings_.boldOff);
  }
  if (style.blink && !result.blink) {
    if (strings_.blinkOff.empty()) return std::nullopt;
    out.add(strings_.blinkOff);
  }
  if (style.reverse && !result.reverse) {
    if (strings_.reverseOff.empty()) return std::nullopt;
    out.add(strings_.reverseOff);
  }
  if (result.bold && !style.bold) out.add(strings_.bold);
  if (result.blink && !style.blink) out.add(strings_.blink);
  if (result.reverse && !style.reverse) out.add(strings_.reverse);
  if (result.foreground >= 0 && result.foreground != style.foreground && strings_.foreground) {
    out.add(colour(colours_.foreground, strings_.foreground, result.foreground));
  }
  if (result.background >= 0 && result.background != style.background && strings_.background) {
    out.add(colour(colours_.background, strings_.background, result.background));
  }
  style = result;
  return std::move(out.text());
}

// A colour's string, made once.
const std::string& FrameWriter::colour(std::vector<std::string>& made,
                                       const std::function<std::string(int)>& make, int number) {
  if (static_cast<std::size_t>(number) >= made.size()) made.resize(number + 1);
  if (made[number].empty()) made[number] = make(number);
  return made[number];
}

std::string FrameWriter::madeOnce(int key, const std::function<std::string()>& make) const {
  constexpr int kKeys = kCells + Screen::kRows + Screen::kCols;
  constexpr std::uint32_t kLongest = 0xff;  // the length's 8 bits; every start then fits the other 24
  static_assert(kKeys * kLongest < (1u << 24));
  if (motions_.at.empty()) motions_.at.assign(kKeys, 0);
  if (key < 0 || key >= kKeys) return make();
  std::uint32_t& at = motions_.at[key];
  if (at == 0) {
    std::string made = make();
    if (made.empty() || made.size() > kLongest) return made;  // made again each time
    at = static_cast<std::uint32_t>(motions_.text.size()) << 8 | static_cast<std::uint32_t>(made.size());
    motions_.text += made;
  }
  return motions_.text.substr(at >> 8, at & 0xff);
}

std::string FrameWriter::cursorTo(int row, int col) const {
  return madeOnce(row < Screen::kRows && col < Screen::kCols ? row * Screen::kCols + col : -1,
                  [&] { return strings_.cursorTo(row, col); });
}

std::string FrameWriter::rowTo(int row) const {
  return madeOnce(row < Screen::kRows ? kCells + row : -1, [&] { return strings_.rowTo(row); });
}

std::string FrameWriter::columnTo(int col) const {
  return madeOnce(col < Screen::kCols ? kCells + Screen::kRows + col : -1,
                  [&] { return strings_.columnTo(col); });
}

std::string FrameWriter::styleChange(Pen& pen, const CellStyle& wanted, bool anyInk) const {
  if (pen.styleKnown && pen.style.background == wanted.background && pen.style.blink == wanted.blink &&
      pen.style.reverse == wanted.reverse &&
      (anyInk || (pen.style.foreground == wanted.foreground && pen.style.bold == wanted.bold))) {
    return {};
  }
  // Turning attributes off alone keeps the colours; the reset always works, but takes them with it. Where
  // nothing goes off, the reset cannot be shorter.
  const bool turnsOff = (pen.style.bold && !wanted.bold && !anyInk) || (pen.style.blink && !wanted.blink) ||
                        (pen.style.reverse && !wanted.reverse);
  CellStyle kept = pen.style;
  std::optional<std::string> out;
  if (pen.styleKnown) out = switchFrom(kept, wanted, anyInk, false);
  if (!out || turnsOff) {
    CellStyle afterReset = pen.style;
    if (std::optional<std::string> reset = switchFrom(afterReset, wanted, anyInk, true);
        !out || reset->size() < out->size()) {
      out = std::move(reset);
      kept = afterReset;
    }
  }
  pen.style = kept;
  pen.styleKnown = true;
  return std::move(*out);
}

bool FrameWriter::differs(int index, const Shown& shown, const Shown& target) const {
  if (shown == target) return false;
  if (index == strictCell_ || shown.glyph != target.glyph || !withoutInk(target.glyph)) return true;
  // A blank shows its background, and blink (which some terminals show as a bright background).
  return shown.style.reverse || target.style.reverse || shown.style.background != target.style.background ||
         shown.style.blink != target.style.blink;
}

bool FrameWriter::inkless(int index, const Shown& target) const {
  return withoutInk(target.glyph) && !target.style.reverse && index != strictCell_;
}

// Along the target row from column `from` to `col`: an absolute column, steps left, or the cells in between
// written again, where they would look as they should in the pen's style. Nothing when there is no way.
std::optional<FrameWriter::Motion> FrameWriter::along(const Pen& pen, int from, int row, int col,
                                                      const std::vector<Shown>& shown,
                                                      const std::vector<Shown>& target) const {
  if (from == col) return Motion{};
  Shortest<Motion> best;
  if (strings_.columnTo) best.offer(Motion{columnTo(col)});
  if (col < from && !strings_.left.empty()) best.offer(Motion{repeated(strings_.left, from - col)});
  if (col > from && pen.styleKnown) {
    Motion through{{}, row, from, col};
    bool possible = true;
    for (int c = from; c < col && possible; ++c) {
      const int index = row * Screen::kCols + c;
      possible = !differs(index, shown[index], target[index]) &&
                 !differs(index, Shown{shown[index].glyph, pen.style}, target[index]);
      if (possible) appendUtf8(through.bytes, shown[index].glyph);
      possible = possible && through.size() < best.bound();
    }
    if (possible) best.offer(std::move(through));
  }
  return best.best();
}

FrameWriter::Motion FrameWriter::motion(const Pen& pen, int row, int col, const std::vector<Shown>& shown,
                                        const std::vector<Shown>& target) const {
  if (pen.row == row && pen.col == col) return {};
  Shortest<Motion> best;
  best.offer(Motion{cursorTo(row, col)});
  if (pen.row < 0 || pen.col < 0) return *best.best();
  Shortest<std::string> vertical;
  if (row == pen.row) {
    vertical.offer({});
  } else {
    if (strings_.rowTo) vertical.offer(rowTo(row));
    const std::string& step = row > pen.row ? strings_.down : strings_.up;
    const int steps = std::abs(row - pen.row);
    if (!step.empty() && step.size() * static_cast<std::size_t>(steps) < best.bound()) {
      vertical.offer(repeated(step, steps));
    }
  }
  if (!vertical.best() || vertical.bound() >= best.bound()) return *best.best();
  // Along the row from where the pen is, or from its first column after a carriage return.
  if (auto rest = along(pen, pen.col, row, col, shown, target)) {
    rest->bytes = *vertical.best() + rest->bytes;
    best.offer(std::move(*rest));
  }
  if (!strings_.carriageReturn.empty()) {
    if (auto rest = along(pen, 0, row, col, shown, target)) {
      rest->bytes = *vertical.best() + strings_.carriageReturn + rest->bytes;
      best.offer(std::move(*rest));
    }
  }
  return *best.best();
}

void FrameWriter::show(int index, const Shown& cell) {
  if (!fromBlank_) undo_.emplace_back(index, shown_[index]);
  shown_[index] = cell;
}

void FrameWriter::undoPaint() {
  if (fromBlank_) {
    shown_.assign(kCells, Shown{});
  } else {
    for (auto change = undo_.rbegin(); change != undo_.rend(); ++change)
      shown_[change->first] = change->second;
  }
  undo_.clear();
}

// The cursor to `row`, `col` the cheapest way; cells written through on the way take the pen's style.
void FrameWriter::moveTo(Plan& plan, int row, int col, const std::vector<Shown>& target) {
  const Motion move = motion(plan.pen, row, col, shown_, target);
  plan.bytes += move.bytes;
  for (int c = move.from; c < move.to; ++c) {
    const int index = move.row * Screen::kCols + c;
    show(index, Shown{shown_[index].glyph, plan.pen.style});
  }
  plan.pen.row = row;
  plan.pen.col = col;
}

// Whether clearing from `col` to the end of `row` in the pen's style is worth it and leaves every cell there
// looking as it should: plain spaces in the background it clears to, none blinking, reversed or under the
// cursor (see `blankTails_`).
bool FrameWriter::clearsRowEnd(const Plan& plan, int row, int col, const std::vector<Shown>& target) const {
  const BlankTail& tail = blankTails_[row];
  if (col < tail.from || !plan.pen.styleKnown || plan.pen.style.blink || plan.pen.style.reverse ||
      tail.background != (strings_.erasesInBackground ? plan.pen.style.background : -1)) {
    return false;
  }
  std::size_t differing = 0;
  for (int c = col; c < Screen::kCols && differing < strings_.clearRowEnd.size(); ++c) {
    const int index = row * Screen::kCols + c;
    if (differs(index, shown_[index], target[index])) ++differing;
  }
  return differing >= strings_.clearRowEnd.size();
}

// Where each row of the target ends in plain spaces of one background, none blinking, reversed or under
// the cursor: what the row-end clear can draw. Only on a terminal as wide as the model.
void FrameWriter::findBlankTails(const std::vector<Shown>& target) {
  for (int row = 0; row < Screen::kRows; ++row) {
    BlankTail& tail = blankTails_[row];
    tail = BlankTail{};
    if (strings_.clearRowEnd.empty() || cols_ != Screen::kCols) continue;
    for (int col = Screen::kCols - 1; col >= 0; --col) {
      const int index = row * Screen::kCols + col;
      const CellStyle& style = target[index].style;
      if (target[index].glyph != U' ' || style.blink || style.reverse || index == strictCell_ ||
          (tail.from < Screen::kCols && style.background != tail.background)) {
        break;
      }
      tail.from = col;
      tail.background = style.background;
    }
  }
}

FrameWriter::Plan FrameWriter::paint(Pen pen, const std::vector<int>& order, const std::vector<Shown>& target,
                                     std::optional<std::pair<int, int>> cursor) {
  Plan plan{{}, pen};
  for (const int index : order) {
    if (!differs(index, shown_[index], target[index])) continue;  // written through on the way
    const int row = index / Screen::kCols, col = index % Screen::kCols;
    const bool corner = row == lines_ - 1 && col == cols_ - 1;
    if (corner && strings_.cornerScrolls && strings_.marginsOff.empty()) continue;  // cannot be drawn safely
    if (!strings_.movesInAttributes && hasAttributes(plan.pen.style) &&
        (plan.pen.row != row || plan.pen.col != col)) {
      plan.bytes += strings_.reset;
      plan.pen.style = afterReset();
    }
    moveTo(plan, row, col, target);
    plan.bytes += styleChange(plan.pen, target[index].style, inkless(index, target[index]));
    if (clearsRowEnd(plan, row, col, target)) {
      plan.bytes += strings_.clearRowEnd;
      // What else a cleared cell keeps differs between terminals: its foreground is taken as not known.
      CellStyle cleared;
      cleared.foreground = kUnknown;
      cleared.background = strings_.erasesInBackground ? plan.pen.style.background : -1;
      for (int c = col; c < Screen::kCols; ++c) show(row * Screen::kCols + c, Shown{U' ', cleared});
      continue;  // the cursor stays
    }
    if (corner && strings_.cornerScrolls) plan.bytes += strings_.marginsOff;
    appendUtf8(plan.bytes, target[index].glyph);
    if (corner && strings_.cornerScrolls) plan.bytes += strings_.marginsOn;
    show(index, Shown{target[index].glyph, plan.pen.style});
    // After the terminal's last column the cursor waits to wrap: where it is depends on the terminal.
    plan.pen.row = col + 1 < cols_ ? row : -1;
    plan.pen.col = col + 1 < cols_ ? col + 1 : -1;
  }
  if (cursor) moveTo(plan, cursor->first, cursor->second, target);
  return plan;
}

// The changed cells grouped by style, each group in reading order: first the group the pen has already,
// then always the group that is cheapest to switch to from the last; `last`, when given, goes last. Blanks
// whose ink does not show are grouped by what shows of them.
std::vector<int> FrameWriter::byStyle(const std::vector<int>& changed, const std::vector<Shown>& target,
                                      Pen pen, const CellStyle* last) const {
  struct Group {
    CellStyle style;
    bool anyInk;
    std::vector<int> cells;
  };
  std::vector<Group> groups;
  for (const int index : changed) {
    CellStyle style = target[index].style;
    const bool anyInk = inkless(index, target[index]);
    if (anyInk) {
      style.foreground = kUnknown;
      style.bold = false;
    }
    auto found = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& g) { return g.anyInk == anyInk && g.style == style; });
    if (found == groups.end()) found = groups.insert(groups.end(), Group{style, anyInk, {}});
    found->cells.push_back(index);
  }
  std::vector<int> order;
  order.reserve(changed.size());
  while (!groups.empty()) {
    std::size_t next = 0, cheapest = std::string::npos;
    for (std::size_t k = 0; k < groups.size(); ++k) {
      const bool isLast = last != nullptr && !groups[k].anyInk && groups[k].style == *last;
      if (groups.size() > 1 && isLast) continue;
      Pen trial = pen;
      const std::size_t cost = styleChange(trial, groups[k].style, groups[k].anyInk).size();
      if (cost < cheapest) {
        cheapest = cost;
        next = k;
        if (cost == 0) break;
      }
    }
    order.insert(order.end(), groups[next].cells.begin(), groups[next].cells.end());
    styleChange(pen, groups[next].style, groups[next].anyInk);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(next));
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
  std::vector<Shown>& target = target_;
  for (int index = 0; index < kCells; ++index) {
    const Cell& cell = model.at(1 + index / Screen::kCols, 1 + index % Screen::kCols);
    target[index] = Shown{cp437ToUnicode(cell.ch), styleOf(cell, depth_)};
  }
  const int visibility = visibilityFor(model);
  const bool insert = model.cursorVisible() && model.insertCursor();
  const int cursorRow = model.row() - 1, cursorCol = model.visibleCol() - 1;
  // A hidden cursor stays where the last cell left it; one the terminal cannot hide goes to its place.
  const bool placed = visibility != 0 || strings_.cursorHidden.empty();
  strictCell_ = placed ? cursorRow * Screen::kCols + cursorCol : -1;
  findBlankTails(target);
  std::vector<int> changed;
  if (shownValid_) {
    for (int index = 0; index < kCells; ++index) {
      if (differs(index, shown_[index], target[index])) changed.push_back(index);
    }
    const bool cursorSame = visibility == visibility_ && (!hasCursorShape() || insert == insertShape_) &&
                            (!placed || (pen_.row == cursorRow && pen_.col == cursorCol));
    if (changed.empty() && cursorSame) return {};
  }

  std::string out;
  if (visibility == 0 && visibility_ != 0) out += strings_.cursorHidden;  // before it could be seen moving
  Pen start = pen_;
  fromBlank_ = !shownValid_;
  if (fromBlank_) {
    out += strings_.defaultColours + strings_.reset + strings_.clear;
    start = Pen{CellStyle{}, true, 0, 0};
    shown_.assign(kCells, Shown{});
    for (int index = 0; index < kCells; ++index) {
      if (differs(index, shown_[index], target[index])) changed.push_back(index);
    }
  }
  // Three orders: reading order, grouped by style, and grouped with the screen's common style last; the
  // cursor moved to its place after each. The cheapest wins, counting three quarters of what the switch
  // back to the common style would cost the next update: most updates begin in it (typed text, the plain
  // cells of a list). Each is painted on `shown_` and undone; the winner stays, painted again where it was
  // not the last. A cleared screen is drawn in reading order alone: every cell is drawn, and a jump to
  // the next cell of a style costs more than a switch along the row (the guide's title: 3486 bytes in
  // reading order, 3687 and 3702 grouped), so weighing the others would only delay the frame.
  const int orders = fromBlank_ ? 1 : 3;
  const CellStyle common = orders > 1 ? commonStyle(target) : CellStyle{};
  const std::optional<std::pair<int, int>> cursorPlace =
      placed ? std::optional(std::pair(cursorRow, cursorCol)) : std::nullopt;
  Plan best;
  std::size_t bestScore = std::string::npos;
  int bestOrder = -1;
  std::vector<int> grouped, bestGrouped;
  for (int k = 0; k < orders; ++k) {
    if (k > 0) grouped = byStyle(changed, target, start, k == 2 ? &common : nullptr);
    Plan plan = paint(start, k == 0 ? changed : grouped, target, cursorPlace);
    Pen after = plan.pen;
    const std::size_t score = 4 * plan.bytes.size() + 3 * styleChange(after, common).size();
    if (score < bestScore) {
      bestScore = score;
      best = std::move(plan);
      bestOrder = k;
      if (k > 0) std::swap(bestGrouped, grouped);
    }
    if (k + 1 < orders || bestOrder != k) undoPaint();
  }
  if (bestOrder + 1 < orders) paint(start, bestOrder == 0 ? changed : bestGrouped, target, cursorPlace);
  undo_.clear();
  out += best.bytes;
  if (hasCursorShape() && insert != insertShape_)
    out += strings_.cursorShape(insert ? kInsertCursorShape : 0);
  insertShape_ = hasCursorShape() && insert;
  if (visibility != 0 && visibility != visibility_) {
    out += visibility == 2 && !strings_.cursorVeryVisible.empty() ? strings_.cursorVeryVisible
                                                                  : strings_.cursorNormal;
  }
  visibility_ = visibility;
  pen_ = best.pen;
  shownValid_ = true;
  return out;
}

}  // namespace con::term
