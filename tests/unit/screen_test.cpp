// The screen model's rules: pending wrap, newline and scrolling, the fit rule, tabs, colours.
#include "console/core/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/headless_terminal.h"

namespace con {
namespace {

using testing::rowText;

std::string repeat(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

void fillRows(Screen& s) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    s.moveCursor(r, 1);
    s.writeText("row" + std::to_string(r));
  }
}

TEST(ScreenModel, EightyCharactersThenNewlineTakesOneRow) {
  Screen s;
  s.moveCursor(5, 1);
  s.writeItem(repeat('a', 80));
  EXPECT_EQ(s.row(), 5);
  EXPECT_EQ(s.col(), 81);  // pending wrap
  EXPECT_EQ(s.visibleCol(), 80);
  s.newline();
  EXPECT_EQ(s.row(), 6);
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(rowText(s, 6), "");
}

TEST(ScreenModel, PendingWrapOnRow24ScrollsOnlyOnTheNextNewline) {
  Screen s;
  fillRows(s);
  s.moveCursor(24, 1);
  s.writeItem(repeat('z', 80));
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 81);
  EXPECT_EQ(rowText(s, 1), "row1");
  EXPECT_EQ(s.scrollCount(), 0u);
  s.newline();
  EXPECT_EQ(s.scrollCount(), 1u);
  EXPECT_EQ(rowText(s, 1), "row2");
  EXPECT_EQ(rowText(s, 23), repeat('z', 80));
  EXPECT_EQ(rowText(s, 24), "");
  EXPECT_EQ(rowText(s, 25), "row25");
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 1);
}

TEST(ScreenModel, NewlineOnRow25ScrollsTheWindowAndGoesToRow24) {
  Screen s;
  fillRows(s);
  s.moveCursor(25, 10);
  s.newline();
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(rowText(s, 1), "row2");
  EXPECT_EQ(rowText(s, 23), "row24");
  EXPECT_EQ(rowText(s, 24), "");
  EXPECT_EQ(rowText(s, 25), "row25");
}

TEST(ScreenModel, ScrolledInRowTakesTheCurrentColours) {
  Screen s;
  s.setForeground(20);
  s.setBackground(9);
  s.moveCursor(24, 1);
  s.newline();
  EXPECT_EQ(s.at(24, 1), (Cell{' ', 4, 1, true}));
}

struct FitCase {
  int col;
  int length;
  int expectRow;
  int expectStartCol;
  int expectEndCol;
};

TEST(ScreenModel, FitRuleMovesAnItemThatDoesNotFit) {
  const FitCase cases[] = {
      {75, 10, 11, 1, 11},   // does not fit: starts on the next row
      {71, 10, 10, 71, 81},  // exactly fits: ends in pending wrap
      {1, 100, 11, 1, 21},   // from column 1 a long item wraps instead
      {80, 1, 10, 80, 81},  {80, 2, 11, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("col " + std::to_string(c.col) + " len " + std::to_string(c.length));
    Screen s;
    s.moveCursor(10, c.col);
    s.writeItem(repeat('x', c.length));
    EXPECT_EQ(s.row(), c.expectRow);
    EXPECT_EQ(s.col(), c.expectEndCol);
    EXPECT_EQ(s.at(c.expectRow, c.expectStartCol).ch, 'x');
    if (c.expectStartCol > 1) {
      EXPECT_EQ(s.at(c.expectRow, c.expectStartCol - 1).ch, ' ');
    }
  }
}

TEST(ScreenModel, FitRuleAtPendingWrapAndEmptyItems) {
  Screen s;
  s.moveCursor(3, 1);
  s.writeItem(repeat('a', 80));
  s.writeItem("");  // an empty item never moves the cursor
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.col(), 81);
  s.writeItem("b");  // nothing is left on the row: newline first
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.col(), 2);
  EXPECT_EQ(s.at(4, 1).ch, 'b');
}

TEST(ScreenModel, LocateNearTheEndThenOneCharacterLine) {
  Screen s;
  s.moveCursor(2, 79);
  s.writeItem("q");
  s.newline();
  EXPECT_EQ(s.at(2, 79).ch, 'q');
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.col(), 1);
}

TEST(ScreenModel, TabToWritesSpacesOrGoesToTheNextRow) {
  Screen s;
  s.setBackground(1);
  s.moveCursor(4, 36);
  s.tabTo(41);
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.col(), 41);
  EXPECT_EQ(s.at(4, 36).bg, 1);  // real spaces in the current colours
  EXPECT_EQ(s.at(4, 35).bg, 0);
  s.moveCursor(4, 50);
  s.tabTo(41);
  EXPECT_EQ(s.row(), 5);
  EXPECT_EQ(s.col(), 41);
  EXPECT_EQ(s.at(5, 1).bg, 1);
  EXPECT_EQ(s.at(5, 40).bg, 1);
  EXPECT_EQ(s.at(5, 41).bg, 0);
  s.moveCursor(6, 5);
  s.tabTo(85);  // taken modulo 80
  EXPECT_EQ(s.col(), 5);
  EXPECT_EQ(s.row(), 6);
  s.tabTo(-3);  // below 1 counts as 1
  EXPECT_EQ(s.row(), 7);
  EXPECT_EQ(s.col(), 1);
}

TEST(ScreenModel, ClearLeavesRow25AndUsesTheCurrentColours) {
  Screen s;
  s.moveCursor(25, 1);
  s.writeText("status");
  s.setForeground(7);
  s.setBackground(1);
  s.clear();
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.at(r, 80), (Cell{' ', 7, 1, false})) << r;
  EXPECT_EQ(rowText(s, 25), "status");
  EXPECT_EQ(s.at(25, 1).bg, 0);
}

TEST(ScreenModel, ColoursApplyToNewWritesOnly) {
  Screen s;
  s.setForeground(30);
  s.setBackground(6);
  s.writeText("X");
  EXPECT_EQ(s.at(1, 1), (Cell{'X', 14, 6, true}));
  s.setForeground(14);
  s.setBackground(0);
  EXPECT_EQ(s.at(1, 1), (Cell{'X', 14, 6, true}));
  s.setForeground(13);
  s.setBackground(9);  // only the low three bits reach the cells
  s.writeText("Y");
  EXPECT_EQ(s.at(1, 2), (Cell{'Y', 13, 1, false}));
}

TEST(ScreenModel, KeepColoursWriteChangesOnlyTheCharacter) {
  Screen s;
  s.setForeground(14);
  s.writeText("ab");
  s.setForeground(2);
  s.moveCursor(1, 1);
  s.putCharKeepColors('z');
  EXPECT_EQ(s.at(1, 1), (Cell{'z', 14, 0, false}));
}

TEST(ScreenModel, EveryChangeOfARowMovesItsStampAndNothingElseDoes) {
  // The frame writer reads again only the rows whose stamps moved: a change that leaves a stamp would
  // never reach the terminal.
  struct Case {
    const char* name;
    void (*change)(Screen&);
    std::vector<int> moved;  // the rows whose stamps must move
  };
  const Case cases[] = {
      {"a cell written", [](Screen& s) { s.at(4, 7).ch = 'x'; }, {4}},
      {"a character put", [](Screen& s) { s.moveCursor(9, 80), s.putChar('y'); }, {9}},
      {"a character put past the row's end",
       [](Screen& s) { s.moveCursor(9, 81), s.putCharKeepColors('y'); },
       {10}},
      {"the window cleared", [](Screen& s) { s.clear(); }, {1, 2, 12, 24}},
      {"the window scrolled", [](Screen& s) { s.moveCursor(24, 1), s.newline(); }, {1, 13, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    std::vector<std::uint64_t> before;
    for (int row = 1; row <= Screen::kRows; ++row) before.push_back(screen.rowStamp(row));
    c.change(screen);
    for (const int row : c.moved) EXPECT_NE(screen.rowStamp(row), before[row - 1]) << "row " << row;
    EXPECT_EQ(screen.rowStamp(25), before[24]) << "row 25 stands outside the window";
  }
  // A copy keeps what it copied and its stamps; a change to either moves only its own, to a stamp no
  // screen had.
  Screen one;
  one.at(3, 3).ch = 'a';
  Screen two = one;
  EXPECT_EQ(two.rowStamp(3), one.rowStamp(3));
  one.at(3, 3).ch = 'b';
  two.at(3, 3).ch = 'c';
  EXPECT_NE(one.rowStamp(3), two.rowStamp(3));
  // Stamps say nothing of what a screen shows.
  two.at(3, 3).ch = 'b';
  EXPECT_EQ(one, two);
}

TEST(ScreenModel, CopyingFromAScreenMakesItTheSameWhicheverOfTheTwoChanged) {
  // Only rows whose stamps differ are copied: a change on either side must still be undone or taken.
  Screen source, copy;
  source.setForeground(12);
  source.moveCursor(5, 9);
  source.writeText("pale ale");
  source.setCursorVisible(false);
  source.setInsertCursor(true);
  copy.copyFrom(source);
  EXPECT_EQ(copy, source);
  const std::uint64_t untouched = copy.rowStamp(1);
  source.at(7, 2).ch = 'x';  // the source changed
  copy.copyFrom(source);
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy.rowStamp(1), untouched);
  copy.at(5, 9).ch = 'q';  // the copy changed on its own
  copy.at(25, 80).bg = 3;
  copy.copyFrom(source);
  EXPECT_EQ(copy, source);
  source.moveCursor(24, 1);  // every row of the window moves
  source.newline();
  copy.copyFrom(source);
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy.scrollCount(), source.scrollCount());
}

}  // namespace
}  // namespace con
