// The list picker: layout arithmetic, marker drawing, moving keys and the shared order of a list screen.
#include "formulator/picker.h"

#include "console/core/keys.h"

namespace formulator {

namespace {

constexpr int kMarkerForeground = con::colour::kYellow + con::colour::kBlink;
constexpr int kMarkerBackground = con::colour::kBrown;
constexpr int kTextForeground = con::colour::kYellow;
constexpr int kTextBackground = con::colour::kBlack;
// Columns 71 to 80 are not blanked, so a row text longer than 70 characters would leave its end
// behind when the next one is written.
constexpr int kRowBlankWidth = 70;

// The integer nearest to twice / 2, an exact half going to the even neighbour.
int halfToEven(int twice) {
  // Integer division cuts toward zero, so negatives take their own branch: -3 gives -(4 / 2) = -2,
  // where -3 / 2 would give -1.
  const int below = twice >= 0 ? twice / 2 : -((1 - twice) / 2);  // rounded down, also for negatives
  // An even `twice` has no half to round. For an odd one the even neighbour wins: 5 (2.5) gives 2,
  // and 7 (3.5) gives 4.
  if (twice % 2 == 0 || below % 2 == 0) return below;
  return below + 1;
}

void drawMarker(con::Console& console, const MarkerCell& cell, bool shown) {
  console.locate(cell.row, cell.column, 0);
  if (shown) {
    console.setColor(kMarkerForeground, kMarkerBackground);
    console.putText("X");
  } else {
    // Erasing also puts the text colours back, so an amount written after a pick does not take on
    // the marker's background.
    console.setColor(kTextForeground, kTextBackground);
    console.putText(" ");
  }
}

}  // namespace

MarkerCell ListLayout::cell(int entry) const {
  if (inLeftColumn(entry)) {
    return {static_cast<std::int16_t>(entry + kFirstListRow - 1), 1};
  }
  // Entry half_ + 1 comes out on kFirstListRow, level with entry 1, and the right column runs down
  // from there.
  return {static_cast<std::int16_t>(entry - half_ + kFirstListRow - 1),
          static_cast<std::int16_t>(rightColumn_)};
}

// Slot 0 is a filler, so that a cell is looked up by its entry number without subtracting 1.
std::vector<MarkerCell> ListLayout::markerCells() const {
  std::vector<MarkerCell> cells(static_cast<std::size_t>(count_) + 1);
  for (int entry = 1; entry <= count_; ++entry) cells[static_cast<std::size_t>(entry)] = cell(entry);
  return cells;
}

MarkerCell ListLayout::amountCell(int entry, int leftAmountColumn, int rightAmountColumn) const {
  MarkerCell at = cell(entry);
  at.column = static_cast<std::int16_t>(inLeftColumn(entry) ? leftAmountColumn : rightAmountColumn);
  return at;
}

void ListLayout::writeHeaderLine(con::Console& console, std::string_view header) const {
  console.locate(kHeaderRow, 1);
  console.putText(header);
  console.tabTo(rightColumn_);
  console.putText(header);
  console.putLine();
}

// With an empty text the row is blanked and the cursor stays at column 1, which is where a
// question starts after clearQuestionRow.
void writeRowText(con::Console& console, int row, std::string_view text) {
  console.locate(row, 1);
  console.putText(std::string(kRowBlankWidth, ' '));
  console.locate(row, 1);
  console.putText(text);
}

// Gives no value for a key the picker ignores. Scan codes are looked at first, as the arrows and
// F1 have no character; among the characters, 13 is Enter and 27 is Esc.
std::optional<PickAction> pickActionOf(con::Key key) {
  if (const auto scan = key.scan()) {
    switch (*scan) {
      case con::keys::kUp:
        return Move::Up;
      case con::keys::kDown:
        return Move::Down;
      case con::keys::kLeft:
        return Move::HalfLeft;
      case con::keys::kRight:
        return Move::HalfRight;
      case con::keys::kF1:
        return Ask{};
      default:
        return std::nullopt;
    }
  }
  switch (key.character().value_or(0)) {
    case 'X':
    case 'x':
    case ' ':
    case 13:
      return Ask{};
    case '+':
      return Step::Plus;
    case '-':
      return Step::Minus;
    case 27:
      return Leave{};
    default:
      return std::nullopt;
  }
}

// Moves within 1 to `count`, wrapping at both ends. The half moves work on doubled numbers so that
// count / 2 stays exact until it is rounded. With 7 entries, HalfLeft from 2 gives 4 - 7 = -3,
// rounded from -1.5 to -2, then -2 + 7 = 5. HalfRight from 5 gives 17, rounded from 8.5 to 8, then
// 8 - 7 = 1.
int movedEntry(Move move, int entry, int count) {
  switch (move) {
    case Move::Up:
      return entry - 1 < 1 ? count : entry - 1;
    case Move::Down:
      return entry + 1 > count ? 1 : entry + 1;
    case Move::HalfLeft: {
      const int moved = halfToEven(2 * entry - count);
      return moved < 1 ? moved + count : moved;
    }
    case Move::HalfRight: {
      const int moved = halfToEven(2 * entry + count);
      return moved > count ? moved - count : moved;
    }
  }
  return entry;
}

// Handles moves and ignored keys itself and returns on the first key that asks, steps or leaves,
// with the entry the marker had reached. `entry` must lie within `cells`, or at() throws.
Pick pickEntry(con::Console& console, const std::vector<MarkerCell>& cells, int count, int entry) {
  auto cellOf = [&](int at) -> const MarkerCell& { return cells.at(static_cast<std::size_t>(at)); };
  drawMarker(console, cellOf(entry), true);
  for (;;) {
    const con::Key key = console.waitKey();
    drawMarker(console, cellOf(entry), false);
    const auto action = pickActionOf(key);
    // The marker is already erased: nothing stays visible while the screen acts on the pick.
    if (action && !std::holds_alternative<Move>(*action)) return {key, entry};
    if (action) entry = movedEntry(std::get<Move>(*action), entry, count);
    // An ignored key comes through here too, with `entry` unchanged, and gets back the marker
    // erased above.
    drawMarker(console, cellOf(entry), true);
  }
}

void clearQuestionRow(con::Console& console) {
  writeRowText(console, kQuestionRow, "");
}

// The rows are built from the screen's current values, so this serves both for the first drawing
// and for restoring a screen that scrolled.
void drawListScreen(con::Console& console, const ListScreen& screen, const ListLayout& layout) {
  const ListScreenShape& shape = screen.shape();
  console.clearScreen();
  console.putLine(shape.heading1);
  console.putLine(shape.heading2);
  layout.writeHeaderLine(console, shape.columnHeader);
  for (int entry = 1; entry <= layout.count(); ++entry) {
    const MarkerCell at = layout.cell(entry);
    console.locate(at.row, at.column);
    // The row starts in the very cell the marker uses, so a row template has to begin with a
    // blank; drawing and erasing the marker would otherwise overwrite text.
    console.putUsing(shape.rowTemplate, screen.rowValues(entry), false);
  }
}

namespace {

void rewriteAmount(con::Console& console, const ListScreen& screen, const ListLayout& layout, int entry) {
  const auto values = screen.amountValues(entry);
  // An entry without an amount field, such as the grain bill's volume entry, has nothing to
  // rewrite; its value shows in the status lines.
  if (!values) return;
  const ListScreenShape& shape = screen.shape();
  const MarkerCell at = layout.amountCell(entry, shape.leftAmountColumn, shape.rightAmountColumn);
  console.locate(at.row, at.column);
  console.putUsing(shape.amountTemplate, *values, false);
}

}  // namespace

// The layout and marker cells are computed once, so the screen's count must not change while it
// runs.
void runListScreen(con::Console& console, ListScreen& screen) {
  const ListLayout layout(screen.count(), screen.shape().rightColumn);
  const std::vector<MarkerCell> cells = layout.markerCells();
  drawListScreen(console, screen, layout);
  int entry = 1;
  for (;;) {
    // Runs at the top of each pass, so the totals are there before the first key and take in the
    // amount just changed before the next one.
    screen.showStatus(console, layout);
    const Pick pick = pickEntry(console, cells, layout.count(), entry);
    entry = pick.entry;
    // value() cannot fail here, because pickEntry returns only keys that map to an action.
    const PickAction action = pickActionOf(pick.key).value();
    if (std::holds_alternative<Leave>(action)) {
      writeRowText(console, kQuestionRow, " ");
      break;
    }
    if (const Step* step = std::get_if<Step>(&action)) {
      screen.stepAmount(entry, *step == Step::Plus);
    } else {
      // Only Ask is left at this point: pickEntry uses up the moves, and Leave and Step are
      // handled above.
      screen.askAmount(console, entry);
    }
    // Changes only this entry's amount field, which spares drawing the whole list again after each
    // key.
    rewriteAmount(console, screen, layout, entry);
    writeRowText(console, kQuestionRow, " ");
  }
  // Each message replaces whatever row 23 held: writeRowText blanks the row before it writes.
  writeRowText(console, kQuestionRow, "Writing recipe to print file");
}

// The message stays on the row after the key, and the key itself is dropped.
void waitToContinue(con::Console& console) {
  writeRowText(console, kQuestionRow, "press any key to continue");
  console.waitKey();
}

}  // namespace formulator
