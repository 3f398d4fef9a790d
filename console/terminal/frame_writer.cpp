// The frame writer: the changed cells, in the order that costs the fewest bytes, each reached by the
// cheapest cursor motion the terminal offers, with the attributes the last cell left set.
#include "console/terminal/frame_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "console/core/cp437.h"

namespace con::term {
namespace {

constexpr int kCells = Screen::kRows * Screen::kCols;
// More changed cells than this are drawn in reading order alone.
constexpr std::size_t kLargeChange = kCells / 4;
constexpr int kInsertCursorShape = 5;  // a blinking bar, so typing over and inserting look different

// A glyph that puts no ink on its cell: only the background shows (the space, also for code 0, and the
// no-break space at code 255).
bool withoutInk(char32_t glyph) {
  return glyph == U' ' || glyph == U'\u00a0';
}

// Whether two cells are the same, compared as the four bytes they are: most cells of a row read again are.
bool sameCell(const Cell& a, const Cell& b) {
  static_assert(sizeof(Cell) == sizeof(std::uint32_t) && std::has_unique_object_representations_v<Cell>);
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

bool hasAttributes(const CellStyle& style) {
  return style.bold || style.blink || style.reverse;
}

// A row's end of plain spaces in one background, what the row-end clear can draw (`from` past the row:
// none).
struct BlankTail {
  int from = Screen::kCols;
  int background = kColourUnknown;
};

}  // namespace

// The model as the terminal should show it, and what of it one update must take care of.
struct FrameWriter::Frame {
  std::vector<StyledGlyph> cells = std::vector<StyledGlyph>(kCells);
  // The model's cells as last read: a cell the model still has needs no reading again.
  std::vector<Cell> read = std::vector<Cell>(kCells);
  // By cell: where its style is counted, in the writer's style counts.
  std::vector<std::uint8_t> counted = std::vector<std::uint8_t>(kCells);
  int visibility = 1;  // the cursor: 0 hidden, 1 normal, 2 very visible
  bool insert = false;
  // Where the cursor goes; none where a hidden cursor stays where the last cell left it.
  std::optional<CursorPlace> cursor;
  // The cell under a cursor that shows: some terminals paint the cursor in the cell's foreground, so it is
  // drawn exactly. -1: none.
  int exactCell = -1;
  std::array<BlankTail, Screen::kRows> blankTails;
  // By row: the columns [first, second) read again this update; every column where the row is compared
  // whole (the rows of the cell under the cursor, before and now).
  std::array<std::pair<int, int>, Screen::kRows> readSpans;

  // Whether the terminal showing `shown` at `index` must be changed to show this frame's cell. A blank
  // shows its background, and blink (which some terminals show as a bright background).
  bool differs(int index, const StyledGlyph& shown) const {
    const StyledGlyph& wanted = cells[index];
    if (shown.glyph != wanted.glyph) return true;  // most changed cells
    if (shown.style == wanted.style) return false;
    if (index == exactCell || !withoutInk(wanted.glyph)) return true;
    return shown.style.reverse || wanted.style.reverse || shown.style.background != wanted.style.background ||
           shown.style.blink != wanted.style.blink;
  }
  // Whether the cell's foreground (and bold) cannot be seen: a glyph without ink, not reversed, not under
  // the cursor.
  bool inkUnseen(int index) const {
    return withoutInk(cells[index].glyph) && !cells[index].style.reverse && index != exactCell;
  }
};

// What the terminal shows while orders are tried on it: each change is recorded, so a try can be undone.
// Over a cleared screen nothing is recorded: undoing clears it again.
class FrameWriter::Canvas {
 public:
  // With `recorded` false, what is painted stays: nothing is recorded (one order alone is painted).
  Canvas(std::vector<StyledGlyph>& shown, bool fromBlank, std::vector<std::pair<int, StyledGlyph>>& undo,
         bool recorded)
      : shown_(shown), recorded_(recorded && !fromBlank), fromBlank_(fromBlank), undo_(undo) {
    undo_.clear();
  }
  const StyledGlyph& operator[](int index) const { return shown_[index]; }
  void set(int index, const StyledGlyph& cell) {
    if (recorded_) undo_.emplace_back(index, shown_[index]);
    shown_[index] = cell;
  }
  // Every change since the last undo taken back; `painted` (when given) gets what they painted, so it can
  // be put back without painting again.
  void undo(std::vector<std::pair<int, StyledGlyph>>* painted = nullptr) {
    if (painted != nullptr) {
      painted->clear();
      for (const auto& change : undo_) painted->emplace_back(change.first, shown_[change.first]);
    }
    if (fromBlank_) {
      shown_.assign(kCells, StyledGlyph{});
    } else {
      for (auto change = undo_.rbegin(); change != undo_.rend(); ++change)
        shown_[change->first] = change->second;
    }
    undo_.clear();
  }
  // What an undo took back, painted again.
  void redo(const std::vector<std::pair<int, StyledGlyph>>& painted) {
    for (const auto& [index, cell] : painted) shown_[index] = cell;
  }
  // What is painted now stays.
  void keep() { undo_.clear(); }

 private:
  std::vector<StyledGlyph>& shown_;
  bool recorded_, fromBlank_;
  std::vector<std::pair<int, StyledGlyph>>& undo_;
};

// Draws one order of the changed cells on the canvas, with the bytes that do it on the terminal.
class FrameWriter::Painter {
 public:
  Painter(FrameWriter& writer, const Frame& frame, Canvas& canvas)
      : writer_(writer),
        strings_(writer.strings_),
        frame_(frame),
        canvas_(canvas),
        unavoidable_(writer.unavoidable_),
        atLeast_(writer.atLeast_) {}
  // The cells of `order` drawn (those that still differ) into `drawing`, then the cursor put in its place.
  // False when its bytes reach `bound` first: the order cannot win.
  bool paint(Drawing& drawing, const TerminalState& start, const std::vector<int>& order,
             std::size_t bound = std::string::npos);

 private:
  void drawCell(Drawing& drawing, int index);
  void moveTo(Drawing& drawing, CursorPlace to);
  bool clearsRowEnd(const Drawing& drawing, int row, int col) const;
  bool undrawable(int index) const;
  bool drawsNext(Drawing& drawing, int index);
  bool drawsAfterGap(Drawing& drawing, int index);
  std::optional<char32_t> glyphToPass(int index, const CellStyle& pen, CharacterSet set) const;

  const FrameWriter& writer_;
  const TerminalStrings& strings_;
  const Frame& frame_;
  Canvas& canvas_;
  // The fewest bytes a glyph is written in.
  std::size_t glyphBytes(char32_t glyph) const { return strings_.glyphs.utf8() ? utf8Length(glyph) : 1; }

  // By cell: 1 where a changed cell must be written, marked by the first order painted with a bound.
  std::vector<char>& unavoidable_;
  bool marked_ = false;
  std::vector<std::uint8_t>& atLeast_;  // by place in the order being painted: what it costs at least
};

FrameWriter::FrameWriter(TerminalStrings strings, ColourDepth depth)
    : strings_(std::move(strings)),
      depth_(depth),
      sgr_(strings_, depth),
      motion_(strings_),
      shown_(kCells),
      frame_(std::make_unique<Frame>()),
      blackBackground_(strings_.defaultBackgroundBlack && !strings_.defaultBackground.empty() &&
                               depth != ColourDepth::Monochrome
                           ? styleOf(Cell{}, depth).background
                           : kColourUnknown) {
  for (int code = 0; code < 256; ++code)
    glyphOf_[code] = strings_.glyphs.shown(static_cast<std::uint8_t>(code));
}

FrameWriter::~FrameWriter() = default;
FrameWriter::FrameWriter(FrameWriter&&) noexcept = default;
FrameWriter& FrameWriter::operator=(FrameWriter&&) noexcept = default;

void FrameWriter::setSize(int lines, int cols) {
  if (lines != lines_ || cols != cols_) frameBuilt_ = false;  // the row ends the clear can draw differ
  lines_ = lines;
  cols_ = cols;
}

void FrameWriter::invalidate() {
  shownValid_ = false;
  state_ = TerminalState{};
  visibility_ = -1;
}

std::string FrameWriter::release() {
  std::string out = strings_.glyphs.normal(state_.set) + strings_.defaultColours + strings_.reset;
  if (hasCursorShape() && insertShape_) out += strings_.cursorShape(0);
  if (visibility_ != 1) out += strings_.cursorNormal;
  invalidate();
  insertShape_ = false;
  return out;
}

const std::string& FrameWriter::update(const Screen& model) {
  return draw(refreshFrame(model));
}

const std::string& FrameWriter::redraw() {
  // The frame's cells stay; the row ends a clear can draw follow the terminal's size.
  for (int row = 0; row < Screen::kRows; ++row) findBlankTail(row);
  invalidate();
  return draw(rows_);
}

// The frame drawn: the cells of `rows` that differ from what the terminal shows, or every cell after a
// clear where that is not known.
const std::string& FrameWriter::draw(const std::vector<int>& rows) {
  const Frame& frame = *frame_;
  std::vector<int>& changed = changed_;
  changed.clear();
  std::string& out = out_;
  out.clear();
  if (shownValid_) {
    changedCells(rows, false);
    const bool cursorSame = frame.visibility == visibility_ &&
                            (!hasCursorShape() || frame.insert == insertShape_) &&
                            (!frame.cursor || state_.cursor == *frame.cursor);
    if (changed.empty() && cursorSame) return out;
  }
  if (frame.visibility == 0 && visibility_ != 0)
    out += strings_.cursorHidden;  // before it could be seen moving
  TerminalState start = state_;
  const bool fromBlank = !shownValid_;
  if (fromBlank) {
    out += strings_.glyphs.start() + strings_.defaultColours + strings_.reset + strings_.clear;
    start = TerminalState{PenStyle{CellStyle{}, true}, CursorPlace{0, 0}};
    shown_.assign(kCells, StyledGlyph{});
    rows_.resize(Screen::kRows);
    for (int row = 0; row < Screen::kRows; ++row) rows_[row] = row;
    changedCells(rows_, true);
  }
  const Drawing& drawing = cheapestDrawing(start, changed, frame, fromBlank);
  out += drawing.bytes;
  out += cursorModeChange(frame);
  state_ = drawing.after;
  shownValid_ = true;
  return out;
}

// The frame brought up to the model: the cursor, and the cells and row ends of the rows whose stamps
// moved. Gives the rows where a cell may now differ from what the terminal shows: those, and the rows of
// the cell under the cursor before and now (that cell is compared whole).
const std::vector<int>& FrameWriter::refreshFrame(const Screen& model) {
  Frame& frame = *frame_;
  const int oldExactRow = frame.exactCell >= 0 ? frame.exactCell / Screen::kCols : -1;
  // Insert mode shows another cursor shape; a terminal that cannot change shapes gets its very visible one.
  frame.insert = model.cursorVisible() && model.insertCursor();
  frame.visibility = !model.cursorVisible() ? 0 : (frame.insert && !hasCursorShape()) ? 2 : 1;
  // A hidden cursor stays where the last cell left it; one the terminal cannot hide goes to its place.
  frame.cursor.reset();
  frame.exactCell = -1;
  if (frame.visibility != 0 || strings_.cursorHidden.empty()) {
    frame.cursor = CursorPlace{model.row() - 1, model.visibleCol() - 1};
    frame.exactCell = frame.cursor->row * Screen::kCols + frame.cursor->col;
  }
  const int exactRow = frame.exactCell >= 0 ? frame.exactCell / Screen::kCols : -1;
  std::vector<int>& rows = rows_;
  rows.clear();
  for (int row = 0; row < Screen::kRows; ++row) {
    const bool moved = !frameBuilt_ || model.rowStamp(row + 1) != stamps_[row];
    if (moved) refreshRow(model, row);
    if (row == oldExactRow || row == exactRow) frame.readSpans[row] = {0, Screen::kCols};
    if (moved || row == oldExactRow || row == exactRow) {
      findBlankTail(row);
      rows.push_back(row);
    }
  }
  frameBuilt_ = true;
  holdsFrame_ = true;
  return rows;
}

// One row of the model read again into the frame, the style counts kept.
void FrameWriter::refreshRow(const Screen& model, int row) {
  if (!frameBuilt_ && row == 0) {
    styleCounts_.clear();
    keyCount_.fill(kNoCount);
  }
  Frame& frame = *frame_;
  auto& [first, last] = frame.readSpans[row];
  first = Screen::kCols;
  last = 0;
  const Cell* const modelRow = &model.at(row + 1, 1);
  for (int col = 0; col < Screen::kCols; ++col) {
    const int index = row * Screen::kCols + col;
    const Cell& from = modelRow[col];
    if (frameBuilt_ && sameCell(from, frame.read[index])) continue;
    first = std::min(first, col);
    last = col + 1;
    frame.read[index] = from;
    StyledGlyph& cell = frame.cells[index];
    cell.glyph = glyphOf_[from.ch];
    // The style is the colours' and blink's alone: each of their 256 combinations is looked up once.
    const int key = (from.fg & 15) | (from.bg & 7) << 4 | (from.blink ? 128 : 0);
    std::uint8_t counted = keyCount_[key];
    if (counted == kNoCount) {
      CellStyle style = styleOf(from, depth_);
      // PC black on a terminal whose own background is black: the terminal's own, which clears paint.
      if (style.background == blackBackground_) style.background = -1;
      auto found = std::find_if(styleCounts_.begin(), styleCounts_.end(),
                                [&](const auto& c) { return c.first == style; });
      if (found == styleCounts_.end()) found = styleCounts_.insert(found, {style, 0});
      counted = keyCount_[key] = static_cast<std::uint8_t>(found - styleCounts_.begin());
    }
    // Most cells of a row whose stamp moved are as they were: only a changed style moves the counts.
    if (frameBuilt_) {
      if (frame.counted[index] == counted) continue;
      --styleCounts_[frame.counted[index]].second;
    }
    frame.counted[index] = counted;
    cell.style = styleCounts_[counted].first;
    ++styleCounts_[counted].second;
  }
  stamps_[row] = model.rowStamp(row + 1);
}

// Where the row ends in plain spaces of one background, none blinking, reversed or under the cursor: what
// the row-end clear can draw. Only on a terminal as wide as the model.
void FrameWriter::findBlankTail(int row) {
  Frame& frame = *frame_;
  BlankTail& tail = frame.blankTails[row];
  tail = BlankTail{};
  if (strings_.clearRowEnd.empty() || cols_ != Screen::kCols) return;
  for (int col = Screen::kCols - 1; col >= 0; --col) {
    const int index = row * Screen::kCols + col;
    const CellStyle& style = frame.cells[index].style;
    if (frame.cells[index].glyph != U' ' || style.blink || style.reverse || index == frame.exactCell ||
        (tail.from < Screen::kCols && style.background != tail.background)) {
      break;
    }
    tail.from = col;
    tail.background = style.background;
  }
}

// The style most cells of the screen have: most changes to come are in it.
CellStyle FrameWriter::commonStyle() const {
  return std::max_element(styleCounts_.begin(), styleCounts_.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// The cells of `rows` whose look on the terminal is not the frame's, in reading order. An update leaves
// every cell looking as the frame has it but the bottom-right cell where it cannot be drawn: unless
// `wholeRows`, only the cells read again and that one are compared, and the rows of the cell under the
// cursor whole.
void FrameWriter::changedCells(const std::vector<int>& rows, bool wholeRows) {
  std::vector<int>& changed = changed_;
  changed.clear();
  const Frame& frame = *frame_;
  auto compare = [&](int row, int from, int to) {
    for (int index = row * Screen::kCols + from; index < row * Screen::kCols + to; ++index) {
      if (frame.differs(index, shown_[index])) changed.push_back(index);
    }
  };
  const int cornerRow = lines_ - 1, cornerCol = cols_ - 1;
  for (const int row : rows) {
    if (wholeRows) {
      compare(row, 0, Screen::kCols);
      continue;
    }
    const auto [first, last] = frame.readSpans[row];
    const bool corner =
        row == cornerRow && cornerCol < Screen::kCols && (cornerCol < first || cornerCol >= last);
    if (corner && cornerCol < first) compare(row, cornerCol, cornerCol + 1);
    compare(row, first, last);
    if (corner && cornerCol >= last) compare(row, cornerCol, cornerCol + 1);
  }
}

// Each candidate order is painted on what the terminal shows and weighed. The cheapest wins, counting three
// quarters of what the switch back to the common style would cost the next update: most updates begin in it
// (typed text, the plain cells of a list). Each try is undone, keeping what it painted; the winner's cells
// are put back at the end, without painting it again.
const FrameWriter::Drawing& FrameWriter::cheapestDrawing(const TerminalState& start,
                                                         const std::vector<int>& changed, const Frame& frame,
                                                         bool fromBlank) {
  const CellStyle common = fromBlank ? CellStyle{} : commonStyle();
  const std::size_t orders = candidateOrders(start, changed, frame, fromBlank ? nullptr : &common);
  Canvas canvas(shown_, fromBlank, undo_, orders > 1);
  Painter painter(*this, frame, canvas);
  if (orders == 1) {
    painter.paint(best_, start, changed);
    canvas.keep();
    return best_;
  }
  std::vector<std::pair<int, StyledGlyph>>&bestPainted = bestPainted_, &painted = painted_;
  std::size_t bestScore = std::string::npos;
  for (std::size_t k = 0; k < orders; ++k) {
    const std::vector<int>& order = k == 0 ? changed : grouped_[k - 1];
    // An order whose bytes alone weigh what the best does cannot win: it is left half painted.
    const bool drawn =
        painter.paint(trial_, start, order, bestScore == std::string::npos ? bestScore : (bestScore + 3) / 4);
    std::size_t score = std::string::npos;
    if (drawn) {
      PenStyle after = trial_.after.pen;
      score = 4 * trial_.bytes.size() + 3 * sgr_.change(after, common).size();
    }
    // Only the best so far needs what it painted kept.
    if (score >= bestScore) {
      canvas.undo();
      continue;
    }
    canvas.undo(&painted);
    bestScore = score;
    std::swap(best_, trial_);  // the first order is always drawn whole, so the best is always this update's
    bestPainted.swap(painted);
  }
  canvas.redo(bestPainted);
  canvas.keep();
  for (const int index : changed) unavoidable_[index] = 0;  // none marked for the next update
  return best_;
}

// Reading order, grouped by style, and grouped with `common` last. A cleared screen (no `common`) is
// drawn in reading order alone: every cell is drawn, and a jump to the next cell of a style costs more than
// a switch along the row (the guide's title: 3486 bytes in reading order, 3687 and 3702 grouped), so
// weighing the others would only delay the frame. So is a change of a large part of the screen (a page
// turned, another screen): of 12,000 random pages of text turned, a grouped order won 8, by 20 bytes of
// 21 MB, while weighing the grouped orders took two thirds of a turn's work.
std::size_t FrameWriter::candidateOrders(const TerminalState& start, const std::vector<int>& changed,
                                         const Frame& frame, const CellStyle* common) {
  if (common == nullptr || changed.size() > kLargeChange) return 1;
  styleGroups(changed, frame);
  // An order the same as one before it would only weigh the same.
  std::size_t orders = 1;
  for (const CellStyle* last : {static_cast<const CellStyle*>(nullptr), common}) {
    std::vector<int>& grouped = grouped_[orders - 1];
    byStyle(grouped, changed.size(), start.pen, last);
    if (grouped != changed && (orders == 1 || grouped != grouped_[0])) ++orders;
  }
  return orders;
}

// The changed cells grouped by style.
void FrameWriter::styleGroups(const std::vector<int>& changed, const Frame& frame) {
  // The groups of earlier updates are kept with their cells' storage: only the first `used` count.
  std::vector<StyleGroup>& groups = groups_;
  std::size_t used = 0;
  std::size_t last = 0;  // most cells are in the group of the one before
  for (const int index : changed) {
    CellStyle style = frame.cells[index].style;
    const bool inkUnseen = frame.inkUnseen(index);
    if (inkUnseen) {
      style.foreground = kColourUnknown;
      style.bold = false;
    }
    auto same = [&](const StyleGroup& g) { return g.inkUnseen == inkUnseen && g.style == style; };
    if (last >= used || !same(groups[last])) {
      const auto inUse = groups.begin() + static_cast<std::ptrdiff_t>(used);
      last = static_cast<std::size_t>(std::find_if(groups.begin(), inUse, same) - groups.begin());
      if (last == used) {
        if (used == groups.size()) groups.emplace_back();
        groups[used].style = style;
        groups[used].inkUnseen = inkUnseen;
        groups[used].cells.clear();
        ++used;
      }
    }
    groups[last].cells.push_back(index);
  }
  groupsUsed_ = used;
}

// The groups one after another: first the group the pen has already, then always the group that is
// cheapest to switch to from the last; `last`, when given, goes last.
void FrameWriter::byStyle(std::vector<int>& order, std::size_t cells, PenStyle pen, const CellStyle* last) {
  const std::vector<StyleGroup>& groups = groups_;
  const std::size_t count = groupsUsed_;
  order.clear();
  order.reserve(cells);
  std::vector<char>& taken = taken_;
  taken.assign(count, 0);
  for (std::size_t left = count; left > 0; --left) {
    std::size_t next = 0, cheapest = std::string::npos;
    for (std::size_t k = 0; k < count; ++k) {
      if (taken[k]) continue;
      const bool isLast = last != nullptr && !groups[k].inkUnseen && groups[k].style == *last;
      if (left > 1 && isLast) continue;
      PenStyle trial = pen;
      const std::size_t cost = sgr_.change(trial, groups[k].style, groups[k].inkUnseen).size();
      if (cost < cheapest) {
        cheapest = cost;
        next = k;
        if (cost == 0) break;
      }
    }
    taken[next] = 1;
    order.insert(order.end(), groups[next].cells.begin(), groups[next].cells.end());
    sgr_.change(pen, groups[next].style, groups[next].inkUnseen);
  }
}

// The cursor's shape and visibility as the frame wants them, after its cells.
std::string FrameWriter::cursorModeChange(const Frame& frame) {
  std::string out;
  if (hasCursorShape() && frame.insert != insertShape_)
    out += strings_.cursorShape(frame.insert ? kInsertCursorShape : 0);
  insertShape_ = hasCursorShape() && frame.insert;
  if (frame.visibility != 0 && frame.visibility != visibility_) {
    out += frame.visibility == 2 && !strings_.cursorVeryVisible.empty() ? strings_.cursorVeryVisible
                                                                        : strings_.cursorNormal;
  }
  visibility_ = frame.visibility;
  return out;
}

// The cells of `order` drawn (those that still differ), then the cursor put in its place.
// Painting one order: each cell reached, given its style and drawn, or its row's end cleared.

bool FrameWriter::Painter::paint(Drawing& drawing, const TerminalState& start, const std::vector<int>& order,
                                 std::size_t bound) {
  drawing.bytes.clear();
  drawing.after = start;
  // A few bytes a cell: the bytes grow without being moved again and again.
  drawing.bytes.reserve(2 * order.size() + 64);
  // What the rest of the order costs at least, to give it up early: the glyph of each cell that differs
  // where no row-end clear can reach (only its own glyph, or writing through, changes such a cell), and a
  // byte of motion (or of other cells) before each such cell the one before it does not leave the cursor
  // at. Every order holds the same cells and starts on the same canvas: they are found once.
  const bool bounded = bound != std::string::npos;
  if (bounded && !marked_) {
    marked_ = true;
    for (const int index : order) {
      if (index % Screen::kCols < frame_.blankTails[index / Screen::kCols].from && !undrawable(index) &&
          frame_.differs(index, canvas_[index])) {
        unavoidable_[index] = 1;
      }
    }
  }
  std::size_t rest = 0;
  if (bounded) {
    atLeast_.assign(order.size(), 0);
    const int lastCol = std::min(Screen::kCols, writer_.cols_) - 1;
    int before = -1;  // the last such cell so far
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int index = order[k];
      if (unavoidable_[index] == 0) continue;
      const bool follows = before >= 0 && index == before + 1 && before % Screen::kCols < lastCol;
      atLeast_[k] =
          static_cast<std::uint8_t>(glyphBytes(frame_.cells[index].glyph) + (before >= 0 && !follows));
      rest += atLeast_[k];
      before = index;
    }
    if (rest >= bound) return false;
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int index = order[k];
    if (bounded) rest -= atLeast_[k];
    if (!frame_.differs(index, canvas_[index])) continue;  // written through on the way
    if (!drawsNext(drawing, index) && !drawsAfterGap(drawing, index)) drawCell(drawing, index);
    if (drawing.bytes.size() + rest >= bound) return false;
  }
  if (frame_.cursor) moveTo(drawing, *frame_.cursor);
  return true;
}

// Most cells of a change: the one right after the cursor, in the pen's style, not the corner, where the
// row's end is not cleared. Drawn here at once, as `drawCell` would draw it; false for any other cell.
bool FrameWriter::Painter::drawsNext(Drawing& drawing, int index) {
  const int row = index / Screen::kCols, col = index % Screen::kCols;
  const StyledGlyph& wanted = frame_.cells[index];
  if (drawing.after.cursor != CursorPlace{row, col} ||
      (row == writer_.lines_ - 1 && col == writer_.cols_ - 1) ||
      (col >= frame_.blankTails[row].from && clearsRowEnd(drawing, row, col))) {
    return false;
  }
  const PenStyle& pen = drawing.after.pen;
  if (!(pen.known && pen.style == wanted.style) && !Sgr::keeps(pen, wanted.style, frame_.inkUnseen(index)))
    return false;
  strings_.glyphs.append(drawing.bytes, wanted.glyph, drawing.after.set);
  canvas_.set(index, StyledGlyph{wanted.glyph, drawing.after.pen.style});
  drawing.after.cursor = col + 1 < writer_.cols_ ? CursorPlace{row, col + 1} : CursorPlace{};
  return true;
}

// The bottom-right cell where writing it would scroll the screen: it cannot be drawn safely.
bool FrameWriter::Painter::undrawable(int index) const {
  const int row = index / Screen::kCols, col = index % Screen::kCols;
  return row == writer_.lines_ - 1 && col == writer_.cols_ - 1 && strings_.cornerScrolls &&
         strings_.marginsOff.empty();
}

void FrameWriter::Painter::drawCell(Drawing& drawing, int index) {
  const int row = index / Screen::kCols, col = index % Screen::kCols;
  const bool corner = row == writer_.lines_ - 1 && col == writer_.cols_ - 1;
  if (undrawable(index)) return;
  PenStyle& pen = drawing.after.pen;
  if (!strings_.movesInAttributes && hasAttributes(pen.style) &&
      drawing.after.cursor != CursorPlace{row, col}) {
    drawing.bytes += writer_.sgr_.reset();
    pen.style = writer_.sgr_.afterReset();
    drawing.after.set = strings_.glyphs.setAfter(writer_.sgr_.reset(), drawing.after.set);
  }
  moveTo(drawing, CursorPlace{row, col});
  const StyledGlyph& wanted = frame_.cells[index];
  const std::string& change = writer_.sgr_.change(pen, wanted.style, frame_.inkUnseen(index));
  if (!change.empty()) {  // most cells keep the pen of the one before
    drawing.bytes += change;
    drawing.after.set = strings_.glyphs.setAfter(change, drawing.after.set);
  }
  if (clearsRowEnd(drawing, row, col)) {
    drawing.bytes += strings_.clearRowEnd;
    // What else a cleared cell keeps differs between terminals: its foreground is taken as not known.
    CellStyle cleared;
    cleared.foreground = kColourUnknown;
    cleared.background = strings_.erasesInBackground ? pen.style.background : -1;
    for (int c = col; c < Screen::kCols; ++c)
      canvas_.set(row * Screen::kCols + c, StyledGlyph{U' ', cleared});
    return;  // the cursor stays
  }
  if (corner && strings_.cornerScrolls) drawing.bytes += strings_.marginsOff;
  strings_.glyphs.append(drawing.bytes, wanted.glyph, drawing.after.set);
  if (corner && strings_.cornerScrolls) drawing.bytes += strings_.marginsOn;
  canvas_.set(index, StyledGlyph{wanted.glyph, pen.style});
  // After the terminal's last column the cursor waits to wrap: where it is depends on the terminal.
  drawing.after.cursor = col + 1 < writer_.cols_ ? CursorPlace{row, col + 1} : CursorPlace{};
}

// What to write to pass over a cell in the pen's style, leaving it looking as it should: nothing where it
// would not. What `differs` says of the cell as shown and as the pen would write it, for both at once.
std::optional<char32_t> FrameWriter::Painter::glyphToPass(int index, const CellStyle& pen,
                                                          CharacterSet set) const {
  const StyledGlyph& shown = canvas_[index];
  const StyledGlyph& wanted = frame_.cells[index];
  if (shown.glyph != wanted.glyph) return std::nullopt;
  const CellStyle& style = wanted.style;
  if (index == frame_.exactCell || !withoutInk(wanted.glyph)) {
    if (!(shown.style == style) || !(pen == style)) return std::nullopt;
  } else {
    auto looksAlike = [&style](const CellStyle& other) {
      return other == style || (!other.reverse && !style.reverse && other.background == style.background &&
                                other.blink == style.blink);
    };
    if (!looksAlike(shown.style) || !looksAlike(pen)) return std::nullopt;
  }
  return strings_.glyphs.passable(shown.glyph, set);
}

// A cell a few columns after the cursor on its row, in the pen's style, where the cells between are
// written through (the way `moveTo` would take): drawn here at once, as `drawCell` would draw it. False for
// any other cell, with nothing drawn.
bool FrameWriter::Painter::drawsAfterGap(Drawing& drawing, int index) {
  const int row = index / Screen::kCols, col = index % Screen::kCols;
  const CursorPlace from = drawing.after.cursor;
  const PenStyle& pen = drawing.after.pen;
  if (from.row != row || from.col < 0 || col <= from.col || col - from.col > CursorMotion::kShortGap ||
      !pen.known || (row == writer_.lines_ - 1 && col == writer_.cols_ - 1) ||
      (!strings_.movesInAttributes && hasAttributes(pen.style)) ||
      (col >= frame_.blankTails[row].from && clearsRowEnd(drawing, row, col))) {
    return false;
  }
  const StyledGlyph& wanted = frame_.cells[index];
  if (!(pen.style == wanted.style) && !Sgr::keeps(pen, wanted.style, frame_.inkUnseen(index))) return false;
  std::array<char32_t, CursorMotion::kShortGap> passed;
  std::size_t length = 0;
  for (int c = from.col; c < col; ++c) {
    const std::optional<char32_t> glyph = glyphToPass(row * Screen::kCols + c, pen.style, drawing.after.set);
    if (!glyph) return false;
    passed[static_cast<std::size_t>(c - from.col)] = *glyph;
    length += utf8Length(*glyph);
  }
  if (!writer_.motion_.throughIsShortest(CursorPlace{row, col}, length)) return false;
  for (int c = from.col; c < col; ++c) {
    appendUtf8(drawing.bytes, passed[static_cast<std::size_t>(c - from.col)]);
    const int at = row * Screen::kCols + c;
    canvas_.set(at, StyledGlyph{canvas_[at].glyph, pen.style});
  }
  strings_.glyphs.append(drawing.bytes, wanted.glyph, drawing.after.set);
  canvas_.set(index, StyledGlyph{wanted.glyph, pen.style});
  drawing.after.cursor = col + 1 < writer_.cols_ ? CursorPlace{row, col + 1} : CursorPlace{};
  return true;
}

// The cursor to `to` the cheapest way; cells written through on the way take the pen's style.
void FrameWriter::Painter::moveTo(Drawing& drawing, CursorPlace to) {
  if (drawing.after.cursor == to) return;  // most cells follow the one drawn before them
  // A cell may be written through where it shows as it should and would still in the pen's style.
  struct WrittenThrough final : PassableCells {
    WrittenThrough(const Painter& painter, const CellStyle& pen, CharacterSet set)
        : painter(painter), pen(pen), set(set) {}
    std::optional<char32_t> glyphToPass(int row, int col) const override {
      return painter.glyphToPass(row * Screen::kCols + col, pen, set);
    }
    const Painter& painter;
    const CellStyle& pen;
    CharacterSet set;
  };
  const PenStyle& pen = drawing.after.pen;
  const WrittenThrough passable(*this, pen.style, drawing.after.set);
  const PassableCells* through = pen.known ? &passable : nullptr;
  const Motion motion = writer_.motion_.cheapest(drawing.after.cursor, to, through);
  writer_.motion_.append(drawing.bytes, motion, through);
  for (int c = motion.from; c < motion.to; ++c) {
    const int index = motion.row * Screen::kCols + c;
    canvas_.set(index, StyledGlyph{canvas_[index].glyph, pen.style});
  }
  drawing.after.cursor = to;
}

// Whether clearing from `col` to the end of `row` in the pen's style is worth it and leaves every cell
// there looking as it should: plain spaces in the background it clears to, none blinking, reversed or under
// the cursor.
bool FrameWriter::Painter::clearsRowEnd(const Drawing& drawing, int row, int col) const {
  const BlankTail& tail = frame_.blankTails[row];
  const PenStyle& pen = drawing.after.pen;
  if (col < tail.from || !pen.known || pen.style.blink || pen.style.reverse ||
      tail.background != (strings_.erasesInBackground ? pen.style.background : -1)) {
    return false;
  }
  std::size_t differing = 0;
  for (int c = col; c < Screen::kCols && differing < strings_.clearRowEnd.size(); ++c) {
    const int index = row * Screen::kCols + c;
    if (frame_.differs(index, canvas_[index])) ++differing;
  }
  return differing >= strings_.clearRowEnd.size();
}

}  // namespace con::term
