// The list picker family: layout cells, marker moves with their wrap-around, marker drawing and the row
// writer.
#include "formulator/picker.h"

#include <gtest/gtest.h>

#include "console/core/keys.h"
#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"

namespace formulator {
namespace {

using con::testing::Harness;

TEST(ListLayout, ColumnsSplitAtTheLowerHalf) {
  struct Case {
    int count, right, entry;
    MarkerCell cell;
  };
  // With h = count / 2 rounded down, entries 1 to h stand in column 1 and the rest in the right
  // column, both from row 4. For 7 entries h is 3, so entry 3 is at row 6 on the left and entry 4
  // at row 4 on the right. Entry 44 of 44 lands on row 4 + 44 - 22 - 1 = 25.
  const Case cases[] = {
      {1, 39, 1, {4, 39}},  // h = 0: the single entry stands in the right column
      {6, 41, 1, {4, 1}},  {6, 41, 3, {6, 1}},  {6, 41, 4, {4, 41}}, {6, 41, 6, {6, 41}},
      {7, 39, 3, {6, 1}},  {7, 39, 4, {4, 39}}, {7, 39, 7, {7, 39}}, {44, 41, 44, {25, 41}},
  };
  for (const auto& c : cases) {
    const ListLayout layout(c.count, c.right);
    EXPECT_EQ(layout.cell(c.entry), c.cell) << "n=" << c.count << " entry " << c.entry;
    const auto cells = layout.markerCells();
    // One cell more than there are entries: slot 0 stays at its default so that entry numbers
    // index the list directly.
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.count) + 1);
    EXPECT_EQ(cells[0], MarkerCell{});
    EXPECT_EQ(cells[static_cast<std::size_t>(c.entry)], c.cell);
  }
  // An odd count makes the right column the longer one, and it sets the last row: 29 entries put
  // 15 on the right, rows 4 to 18.
  EXPECT_EQ(ListLayout(7, 39).lastRow(), 7);
  EXPECT_EQ(ListLayout(29, 39).lastRow(), 18);
  // An amount shares its entry's row; the two column arguments serve the left and right halves.
  // Entry 5 of 7 is second on the right, hence row 5, column 69.
  EXPECT_EQ(ListLayout(7, 39).amountCell(2, 31, 69), (MarkerCell{5, 31}));
  EXPECT_EQ(ListLayout(7, 39).amountCell(5, 31, 69), (MarkerCell{5, 69}));
}

TEST(PickerMoves, ArrowKeysOverOneSixAndSevenEntries) {
  const con::Key up = con::keys::extended(con::keys::kUp), down = con::keys::extended(con::keys::kDown),
                 left = con::keys::extended(con::keys::kLeft), right = con::keys::extended(con::keys::kRight);
  struct Case {
    int count, from;
    con::Key key;
    int to;
  };
  // Left and Right move by count / 2 without dropping the fraction, round a half to the even
  // number, and only then wrap by the count. From 4 of 7, Right gives 7.5, then 8, then 1.
  // Wrapping first would change results: 10.5 - 7 = 3.5 would round to 4 instead of 3. The moves
  // are not always inverse: Right takes 1 to 4, but Left takes 4 to 7.
  const Case cases[] = {
      {1, 1, up, 1},    {1, 1, down, 1},  {1, 1, left, 1},  {1, 1, right, 1},  // one entry never moves
      {6, 1, up, 6},    {6, 6, down, 1},  {6, 3, down, 4},  {6, 4, up, 3},
      {6, 2, right, 5}, {6, 5, left, 2},  {6, 4, right, 1}, {6, 3, left, 6},
      {6, 6, right, 3}, {6, 1, left, 4},  {7, 1, right, 4}, {7, 2, right, 6},
      {7, 3, right, 6}, {7, 4, right, 1}, {7, 7, right, 3},  // 10.5 goes to 10
      {7, 4, left, 7},  {7, 6, left, 2},  {7, 5, left, 2},  {7, 1, left, 5},
      {7, 7, left, 4},  // -2.5 goes to -2
      {7, 1, up, 7},    {7, 7, down, 1},
  };
  for (const auto& c : cases) {
    const auto action = pickActionOf(c.key);
    // Asserted because the next line dereferences the action and takes a Move out of it.
    ASSERT_TRUE(action && std::holds_alternative<Move>(*action)) << con::keys::keyName(c.key);
    EXPECT_EQ(movedEntry(std::get<Move>(*action), c.from, c.count), c.to)
        << "n=" << c.count << " from " << c.from << " key " << con::keys::keyName(c.key);
  }
}

TEST(PickerKeys, EachKeyAsksForOneAction) {
  struct Case {
    con::Key key;
    std::optional<PickAction> action;
  };
  // Characters and extended keys are separate kinds even when their codes are equal. An empty
  // action means that the picker ignores the key and goes on waiting.
  const Case cases[] = {
      {con::keys::character('X'), Ask{}},
      {con::keys::character('x'), Ask{}},
      {con::keys::character(' '), Ask{}},
      {con::keys::kEnter, Ask{}},
      {con::keys::extended(con::keys::kF1), Ask{}},
      {con::keys::character('+'), Step::Plus},
      {con::keys::character('-'), Step::Minus},
      {con::keys::kEscape, Leave{}},
      {con::keys::extended(con::keys::kUp), Move::Up},
      {con::keys::extended(con::keys::kDown), Move::Down},
      {con::keys::extended(con::keys::kLeft), Move::HalfLeft},
      {con::keys::extended(con::keys::kRight), Move::HalfRight},
      {con::keys::character('y'), std::nullopt},
      {con::keys::character('q'), std::nullopt},
      {con::keys::extended(con::keys::kF2), std::nullopt},
      {con::keys::extended(con::keys::kHome), std::nullopt},
      {con::keys::extended(con::keys::kAltX), std::nullopt},  // Alt+X is no X
      {con::keys::extended(27), std::nullopt},                // a scan code that is Esc's character code
      {con::keys::character(0x48), std::nullopt},             // 'H', the character of Up's scan code
  };
  for (const auto& c : cases) EXPECT_EQ(pickActionOf(c.key), c.action) << con::keys::keyName(c.key);
}

// Runs pickEntry over a layout on the headless terminal with the given keys; records the marker cells seen
// at each wait for a key.
struct PickRun {
  Pick pick;
  std::vector<MarkerCell> markersSeen;  // where a blinking X stood at each wait
  con::Screen after;
};

PickRun runPick(int count, int right, int start, std::initializer_list<std::string_view> keys) {
  Harness h(kModuleName, true);
  const ListLayout layout(count, right);
  const auto cells = layout.markerCells();
  PickRun run{{}, {}, {}};
  // Called at each wait for a key, and set before the run so that the first wait is seen too. Each
  // blinking X found is recorded, so a marker left behind at its old place would add a cell and
  // fail the comparison.
  h.terminal.onWait([&](const con::Screen& s) {
    for (int row = 1; row <= con::Screen::kRows; ++row) {
      for (int col = 1; col <= con::Screen::kCols; ++col) {
        const con::Cell& cell = s.at(row, col);
        if (cell.ch == 'X' && cell.blink) {
          EXPECT_EQ(cell.fg, 14);
          EXPECT_EQ(cell.bg, 6);
          EXPECT_FALSE(s.cursorVisible());
          run.markersSeen.push_back({static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)});
        }
      }
    }
  });
  h.terminal.script(keys);
  EXPECT_EQ(h.run([&](con::Console& c) { run.pick = pickEntry(c, cells, count, start); }), -1);
  run.after = h.screen();
  return run;
}

// Looks for an X of any color, blinking or not, which works only because these runs draw no other
// text.
bool anyMarker(const con::Screen& s) {
  for (int row = 1; row <= con::Screen::kRows; ++row)
    for (int col = 1; col <= con::Screen::kCols; ++col)
      if (s.at(row, col).ch == 'X') return true;
  return false;
}

TEST(PickEntry, MarkerFollowsTheMovesAndIsErasedAtTheEnd) {
  const PickRun run = runPick(7, 39, 1, {"Right", "Down", "q", "Left", "x"});
  // Five keys give five waits. Right takes entry 1 to 4 (4.5 rounds to 4), Down goes to 5, "q"
  // changes nothing and so repeats the cell, and Left goes to 2, where "x" ends the pick.
  const std::vector<MarkerCell> expected{{4, 1}, {4, 39}, {5, 39}, {5, 39}, {5, 1}};
  EXPECT_EQ(run.markersSeen, expected);
  EXPECT_EQ(run.pick.entry, 2);  // 5 - 3.5 = 1.5 goes to 2
  EXPECT_EQ(run.pick.key, con::keys::character('x'));
  EXPECT_FALSE(anyMarker(run.after));
  // The marker's last cell must be a plain blank on background 0, with neither the marker's
  // background nor its blinking left over.
  const con::Cell& erased = run.after.at(5, 1);
  EXPECT_EQ(erased.ch, ' ');
  EXPECT_EQ(erased.fg, 14);
  EXPECT_EQ(erased.bg, 0);
  EXPECT_FALSE(erased.blink);
}

TEST(PickEntry, KeysThatActEndThePickWithTheMarkedEntry) {
  // The key comes back with the entry because the caller needs it to tell asking, stepping and
  // leaving apart.
  const std::pair<std::string_view, con::Key> cases[] = {
      {"Esc", con::keys::kEscape},
      {"Enter", con::keys::kEnter},
      {"F1", con::keys::extended(con::keys::kF1)},
      {"+", con::keys::character('+')},
      {"-", con::keys::character('-')},
      {" ", con::keys::character(' ')},
      {"X", con::keys::character('X')},
  };
  for (const auto& [script, key] : cases) {
    const PickRun run = runPick(6, 41, 2, {"F2", "y", script});
    EXPECT_EQ(run.pick.key, key) << script;
    EXPECT_EQ(run.pick.entry, 2) << script;
    // keys that ask for nothing leave the marker where it was
    EXPECT_EQ(run.markersSeen, std::vector<MarkerCell>(3, MarkerCell{5, 1})) << script;
    EXPECT_FALSE(anyMarker(run.after)) << script;
  }
}

TEST(WriteRowText, BlanksSeventyColumnsAndLeavesTheCursorAfterTheText) {
  Harness h(kModuleName, true);
  h.run([](con::Console& c) {
    c.locate(23, 1);
    c.putText(std::string(79, '#'));
    writeRowText(c, 23, "How many");
  });
  // The text takes 8 columns and 62 blanks fill up to column 70, so the 9 marks in columns 71 to
  // 79 survive.
  EXPECT_EQ(h.row(23), "How many" + std::string(62, ' ') + std::string(9, '#'));
  EXPECT_EQ(h.screen().row(), 23);
  EXPECT_EQ(h.screen().col(), 9);
}

TEST(ListLayout, HeaderLineRepeatsFromTheRightMarkerColumn) {
  Harness h(kModuleName, true);
  h.run([](con::Console& c) { ListLayout(6, 41).writeHeaderLine(c, "    VARIETY             OZ MINS"); });
  // The header is 31 characters long, so 9 blanks bring the second copy to column 41, the right
  // marker column. The cursor ends at row 4, where the first entry belongs.
  EXPECT_EQ(h.row(3),
            "    VARIETY             OZ MINS" + std::string(9, ' ') + "    VARIETY             OZ MINS");
  EXPECT_EQ(h.screen().row(), 4);
  EXPECT_EQ(h.screen().col(), 1);
}

}  // namespace
}  // namespace formulator

namespace formulator {
namespace {

// A small list screen: three entries with one amount each, a status line on row 21.
class TallyScreen final : public ListScreen {
 public:
  const ListScreenShape& shape() const override {
    // The row format and the amount columns have to agree: 3 blanks, a 5-wide name and 1 blank put
    // the amount at column 10, and in the right half at 40 + 10 = 50.
    static const ListScreenShape kShape{
        "First heading", "Second heading", "   ITEM   AMT", "   \\   \\ ##.##", "##.##", 41, 10, 50};
    return kShape;
  }
  int count() const override { return 3; }
  // The values follow the order of the fields in the row format: name, then amount.
  std::vector<con::UsingValue> rowValues(int entry) const override {
    return {std::string(1, static_cast<char>('A' + entry - 1)) + "item",
            amounts[static_cast<std::size_t>(entry)]};
  }
  std::optional<std::vector<con::UsingValue>> amountValues(int entry) const override {
    if (entry == 3) return std::nullopt;  // like the grain bill's volume entry
    return std::vector<con::UsingValue>{amounts[static_cast<std::size_t>(entry)]};
  }
  void showStatus(con::Console& console, const ListLayout& layout) override {
    EXPECT_EQ(layout.count(), 3);
    ++statusShown;
    // The cursor is left after the 8 characters of text, so the sum starts at column 9 without a
    // locate.
    writeRowText(console, 21, "Total = ");
    console.putUsing("##.##", {amounts[1] + amounts[2] + amounts[3]}, false);
    console.locate(23, 71);
    console.putText("kept");  // the question row's blanking leaves columns 71 to 80 alone
  }
  // Entry 3 is stepped like the others although its amount is not redrawn, so the sum can change
  // while its row does not.
  void stepAmount(int entry, bool up) override {
    amounts[static_cast<std::size_t>(entry)] += up ? 0.25f : -0.25f;
  }
  void askAmount(con::Console&, int entry) override { asked.push_back(entry); }

  // Slot 0 is unused, since entries are numbered from 1.
  std::vector<float> amounts = std::vector<float>(4, 0.0f);
  std::vector<int> asked;
  int statusShown = 0;
  std::string rowAtReport;
};

TEST(ListScreenOrder, DrawsPicksActsAndEndsWithTheReportSteps) {
  Harness h(kModuleName, true);
  TallyScreen screen;
  std::vector<std::string> text;
  h.terminal.onWait([&](const con::Screen& s) { text.push_back(con::testing::screenText(s)); });
  // The first "+" raises entry 1, and the next pick starts there again, so two Downs reach entry 3
  // for the second "+". Up returns to 2, Enter asks for it, Esc leaves the list, and "z" answers
  // the closing wait.
  h.terminal.script({"+", "Down", "Down", "+", "Up", "Enter", "Esc", "z"});
  EXPECT_EQ(h.run([&](con::Console& c) {
    c.setColor(14, 0);
    runListScreen(c, screen);
    // Taken between the two calls, because waitToContinue writes its own prompt over the start of
    // row 23.
    screen.rowAtReport = con::testing::rowText(con::RunnerAccess::screen(c), 23);
    waitToContinue(c);
  }),
            -1);
  ASSERT_EQ(text.size(), 8u);
  const std::string first = text[0];
  // The nested searches find the third line end, which cuts out the two headings and the column
  // header.
  EXPECT_EQ(first.substr(0, first.find('\n', first.find('\n', first.find('\n') + 1) + 1)),
            "First heading\nSecond heading\n   ITEM   AMT" + std::string(27, ' ') + "   ITEM   AMT");
  EXPECT_EQ(h.row(4), "   Aitem  0.25" + std::string(26, ' ') + "   Bitem  0.00");
  EXPECT_EQ(h.row(5), std::string(40, ' ') + "   Citem  0.00");  // entry 3 has no amount field to rewrite
  EXPECT_EQ(h.row(21), "Total =  0.50");
  EXPECT_EQ(screen.amounts, (std::vector<float>{0, 0.25f, 0, 0.25f}));
  EXPECT_EQ(screen.asked, std::vector<int>{2});
  // Moves stay inside a pick; the two "+", Enter and Esc each end one, which makes four.
  EXPECT_EQ(screen.statusShown, 4);  // before every pick
  EXPECT_EQ(screen.rowAtReport, "Writing recipe to print file" + std::string(42, ' ') + "kept");
  EXPECT_EQ(con::testing::rowText(h.terminal.shown(), 23).substr(0, 25), "press any key to continue");
  // Every scripted key was used, so nothing ended early.
  EXPECT_EQ(h.terminal.scriptLeft(), 0u);
}

}  // namespace
}  // namespace formulator
