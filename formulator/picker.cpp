// The list picker: layout arithmetic, marker drawing, moving keys and the shared order of a list screen.
#include "formulator/picker.h"

#include "console/core/keys.h"

namespace formulator {

namespace {

constexpr int kMarkerForeground = 30;  // blinking yellow
constexpr int kMarkerBackground = 6;   // brown
constexpr int kTextForeground = 14;    // yellow
constexpr int kTextBackground = 0;     // black
constexpr int kRowBlankWidth = 70;

// The integer nearest to twice / 2, an exact half going to the even neighbour.
int halfToEven(int twice) {
  const int below = twice >= 0 ? twice / 2 : -((1 - twice) / 2);  // rounded down, also for negatives
  if (twice % 2 == 0 || below % 2 == 0) return below;
  return below + 1;
}

void drawMarker(con::Console& console, const MarkerCell& cell, bool shown) {
  console.locate(cell.row, cell.column, 0);
  if (shown) {
    console.setColor(kMarkerForeground, kMarkerBackground);
    console.putText("X");
  } else {
    console.setColor(kTextForeground, kTextBackground);
    console.putText(" ");
  }
}

}  // namespace

MarkerCell ListLayout::cell(int entry) const {
  if (inLeftColumn(entry)) {
    return {static_cast<std::int16_t>(entry + kFirstListRow - 1), 1};
  }
  return {static_cast<std::int16_t>(entry - half_ + kFirstListRow - 1),
          static_cast<std::int16_t>(rightColumn_)};
}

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

void writeRowText(con::Console& console, int row, std::string_view text) {
  console.locate(row, 1);
  console.putText(std::string(kRowBlankWidth, ' '));
  console.locate(row, 1);
  console.putText(text);
}

std::optional<int> movedSelection(con::Key key, int selection, int count) {
  const auto scan = key.scan();
  if (!scan) return std::nullopt;
  switch (*scan) {
    case con::keys::kUp:
      return selection - 1 < 1 ? count : selection - 1;
    case con::keys::kDown:
      return selection + 1 > count ? 1 : selection + 1;
    case con::keys::kLeft: {
      const int moved = halfToEven(2 * selection - count);
      return moved < 1 ? moved + count : moved;
    }
    case con::keys::kRight: {
      const int moved = halfToEven(2 * selection + count);
      return moved > count ? moved - count : moved;
    }
    default:
      return std::nullopt;
  }
}

bool isEndingKey(con::Key key) {
  if (const auto ch = key.character()) {
    switch (*ch) {
      case 'X':
      case 'x':
      case ' ':
      case '+':
      case '-':
      case 27:
      case 13:
        return true;
      default:
        return false;
    }
  }
  return key.scan() == con::keys::kF1;
}

PickAction pickAction(con::Key key) {
  if (key.is('+')) return PickAction::kIncrease;
  if (key.is('-')) return PickAction::kDecrease;
  if (key == con::keys::kEscape) return PickAction::kLeave;
  return PickAction::kAsk;
}

void pickEntry(con::Console& console, const std::vector<MarkerCell>& cells, int count,
               std::int16_t& selection, PickKey& key) {
  auto cellOf = [&]() -> const MarkerCell& { return cells.at(static_cast<std::size_t>(selection)); };
  drawMarker(console, cellOf(), true);
  for (;;) {
    key = console.waitKey();
    drawMarker(console, cellOf(), false);
    if (isEndingKey(key)) break;
    if (auto moved = movedSelection(key, selection, count)) selection = static_cast<std::int16_t>(*moved);
    drawMarker(console, cellOf(), true);
  }
  // The marker is already erased: nothing stays visible while the screen acts on the pick.
  if (key == con::keys::kEscape) selection = 0;
}

void clearQuestionRow(con::Console& console) {
  writeRowText(console, kQuestionRow, "");
}

void drawListScreen(con::Console& console, const ListScreen& screen, const ListLayout& layout) {
  const ListScreenShape& shape = screen.shape();
  console.clearScreen();
  console.putLine(shape.heading1);
  console.putLine(shape.heading2);
  layout.writeHeaderLine(console, shape.columnHeader);
  for (int entry = 1; entry <= layout.count(); ++entry) {
    const MarkerCell at = layout.cell(entry);
    console.locate(at.row, at.column);
    console.putUsing(shape.rowTemplate, screen.rowValues(entry), false);
  }
}

namespace {

void rewriteAmount(con::Console& console, const ListScreen& screen, const ListLayout& layout, int entry) {
  const auto values = screen.amountValues(entry);
  if (!values) return;
  const ListScreenShape& shape = screen.shape();
  const MarkerCell at = layout.amountCell(entry, shape.leftAmountColumn, shape.rightAmountColumn);
  console.locate(at.row, at.column);
  console.putUsing(shape.amountTemplate, *values, false);
}

}  // namespace

void runListScreen(con::Console& console, ListScreen& screen) {
  const ListLayout layout(screen.count(), screen.shape().rightColumn);
  const std::vector<MarkerCell> cells = layout.markerCells();
  drawListScreen(console, screen, layout);
  std::int16_t selection = 1;
  PickKey key;
  do {
    screen.showStatus(console, layout);
    pickEntry(console, cells, layout.count(), selection, key);
    switch (pickAction(key)) {
      case PickAction::kIncrease:
        screen.stepAmount(selection, true);
        break;
      case PickAction::kDecrease:
        screen.stepAmount(selection, false);
        break;
      case PickAction::kLeave:
        break;
      case PickAction::kAsk:
        screen.askAmount(console, selection);
        break;
    }
    if (selection != 0) rewriteAmount(console, screen, layout, selection);
    writeRowText(console, kQuestionRow, " ");
  } while (selection != 0);
  // Each message replaces whatever row 23 held: writeRowText blanks the row before it writes.
  writeRowText(console, kQuestionRow, "Writing recipe to print file");
}

void waitToContinue(con::Console& console) {
  writeRowText(console, kQuestionRow, "press any key to continue");
  console.waitKey();
}

}  // namespace formulator
