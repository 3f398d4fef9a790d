// The beer styles and sources topics as the user sees them: rows, kinds, colours and the supplier columns.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "guide/furniture.h"
#include "guide/page_model.h"
#include "guide/pages.h"
#include "guide_test_support.h"

namespace guide {
namespace {

using testing::cellsAt;
using testing::expectBlank;
using testing::expectCells;
using testing::GuideRun;

// What a row of a page holds: T title, t title rule (both at column 35), H heading, R heading rule, B body
// text, - nothing.
struct RowLayout {
  // Rows count from 1 and must ascend within a list, because expectRows walks the page once from
  // top to bottom.
  int row;
  char kind;
  // Stays empty for B and - rows, whose case branches in expectRows never read it.
  std::string_view text = {};  // for T, t, H and R
};

// Walks the page with a cursor, next, that holds the first row not yet checked. Rows missing from
// the list must be blank, so a layout may leave out empty rows but can't hide stray text in them.
void expectRows(const con::Screen& page, const std::vector<RowLayout>& rows, int lastRow) {
  int next = 1;
  for (const RowLayout& layout : rows) {
    // With next at 8 and a layout for row 10, rows 8 and 9 are checked as blank before row 10
    // itself.
    for (; next < layout.row; ++next) expectBlank(page, next);
    next = layout.row + 1;
    SCOPED_TRACE("row " + std::to_string(layout.row) + " kind " + layout.kind);
    switch (layout.kind) {
      case 'T':
      case 't':
        expectCells(page, layout.row, 35, layout.text, 15, 0);
        expectBlank(page, layout.row, 1, 34);
        break;
      case 'H':
        expectCells(page, layout.row, 1, layout.text, 15, 0);
        // The rest of the row must be empty: "Ales" fills columns 1 to 4, so the blank check
        // starts at column 5.
        expectBlank(page, layout.row, static_cast<int>(layout.text.size()) + 1);
        break;
      case 'R':
        expectCells(page, layout.row, 1, layout.text, 14, 0);
        expectBlank(page, layout.row, static_cast<int>(layout.text.size()) + 1);
        break;
      case 'B':
        // Body wording isn't compared here, only that the row has text from column 1 on and that
        // its colours are right.
        EXPECT_NE(page.at(layout.row, 1).ch, ' ') << "a body line starts at column 1";
        for (int col = 1; col <= con::Screen::kCols; ++col) {
          // Blank cells keep the clear's colours; the text itself is grey on black.
          if (page.at(layout.row, col).ch != ' ') {
            EXPECT_EQ(page.at(layout.row, col).fg, 7) << "column " << col;
          }
          EXPECT_EQ(page.at(layout.row, col).bg, 0) << "column " << col;
        }
        break;
      default:
        expectBlank(page, layout.row);
    }
  }
  // Covers the rows after the last layout: a list ending at row 18 with lastRow 22 has rows 19 to
  // 22 checked as blank.
  for (; next <= lastRow; ++next) expectBlank(page, next);
}

// Both ends are included, so bodyRows(3, 7) gives five rows; from greater than to gives an empty
// list.
std::vector<RowLayout> bodyRows(int from, int to) {
  std::vector<RowLayout> rows;
  for (int row = from; row <= to; ++row) rows.push_back({row, 'B'});
  return rows;
}

// Keeps the parts in the order given and doesn't sort, so the caller must pass them from the top
// of the page down.
std::vector<RowLayout> join(std::initializer_list<std::vector<RowLayout>> parts) {
  std::vector<RowLayout> rows;
  for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

TEST(GuideBeerStyles, TwoPagesAsTabled) {
  GuideRun run;
  ASSERT_EQ(run.run({"k", "k"},
                    [](con::Console& c) {
                      c.setColor(13, 0, 9);  // as the main menu leaves it
                      showTopic(c, kBeerStylesTopic);
                    }),
            -1);
  // Must stop the test on failure, since the loop below indexes both waits.
  ASSERT_EQ(run.waits.size(), 2u);
  const std::vector<RowLayout> title = {{1, 'T', "Beer Styles"}, {2, 't', "-----------"}};
  const auto page1 = join({title,
                           bodyRows(3, 7),
                           {{8, '-'}, {9, 'H', "Ales"}, {10, 'R', "----"}},
                           bodyRows(11, 12),
                           {{13, '-'}, {14, 'H', "Lagers"}, {15, 'R', "------"}},
                           bodyRows(16, 18)});
  // Unlike the first page, the heading follows the title rule directly on row 3, with no body text
  // between them.
  const auto page2 = join({title,
                           {{3, 'H', "Steam Beers"}, {4, 'R', "-----------"}},
                           bodyRows(5, 7),
                           {{8, '-'}, {9, 'H', "Stouts"}, {10, 'R', "------"}},
                           bodyRows(11, 13),
                           {{14, '-'}},
                           bodyRows(15, 17)});
  for (std::size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1) + ":\n" + con::testing::screenText(run.waits[p]));
    // Stops at row 22 because the key prompt stands on row 23 and is checked separately.
    expectRows(run.waits[p], p == 0 ? page1 : page2, 22);
    testing::expectKeyWaitPrompt(run.waits[p]);
    EXPECT_EQ(run.waits[p].border(), 0);
    EXPECT_EQ(run.waits[p].scrollCount(), 0u);
  }
}

void expectSourcesBanner(const con::Screen& page) {
  // Two opposite corners pin the frame to rows 1 to 3 and columns 1 to 79.
  expectCells(page, 1, 1, "\xC9", 13, 1);
  expectCells(page, 3, 79, "\xBC", 13, 1);
  expectCells(page, 2, 2, kShadedBlock, 10, 1);
  expectCells(page, 2, 72, kShadedBlock, 10, 1);
  expectCells(page, 2, 24, "Sources for Supplies and Equipment!", 9, 0);
  // The title's 35 characters run from column 24 to 58, so the gaps on either side are columns 9
  // to 23 and 59 to 71.
  expectBlank(page, 2, 9, 23);
  expectBlank(page, 2, 59, 71);
  EXPECT_EQ(page.border(), 0);
}

TEST(GuideSources, FirstPageParagraphsBelowTheBanner) {
  GuideRun run;
  ASSERT_EQ(run.run({"k", "k"},
                    [](con::Console& c) {
                      // Starts from colours other than grey, so the checks for 7 below show that
                      // the page sets its own text colour.
                      c.setColor(13, 0, 9);
                      showTopic(c, kSourcesTopic);
                    }),
            -1);
  const con::Screen& page = run.waits.at(0);
  expectSourcesBanner(page);
  for (int row = 4; row <= 22; ++row) {
    // Two paragraphs, rows 5 to 10 and 13 to 16; rows 4, 11, 12 and 17 to 22 must therefore be
    // empty.
    const bool text = (row >= 5 && row <= 10) || (row >= 13 && row <= 16);
    if (!text) {
      expectBlank(page, row);
      continue;
    }
    EXPECT_NE(page.at(row, 1).ch, ' ') << "row " << row << " starts at column 1";
    for (int col = 1; col <= 80; ++col) {
      if (page.at(row, col).ch != ' ') {
        EXPECT_EQ(page.at(row, col).fg, 7) << row << "," << col;
      }
    }
  }
  EXPECT_NE(con::testing::rowText(page, 16).find("Quillon"), std::string::npos);
  testing::expectKeyWaitPrompt(page);
}

// The runs of text on a row: start column and length, split where two or more blanks stand.
std::vector<std::pair<int, int>> textRuns(const con::Screen& page, int row) {
  std::vector<std::pair<int, int>> runs;
  int col = 1;
  while (col <= con::Screen::kCols) {
    if (page.at(row, col).ch == ' ') {
      ++col;
      continue;
    }
    const int start = col;
    int end = col;
    // A single blank stays inside a run when text follows it. "AB CD  EF" from column 1 gives {1,
    // 5} and {8, 2}. The test against kCols comes before the look ahead, so column 81 is never
    // read.
    while (col <= con::Screen::kCols &&
           (page.at(row, col).ch != ' ' || (col < con::Screen::kCols && page.at(row, col + 1).ch != ' '))) {
      if (page.at(row, col).ch != ' ') end = col;
      ++col;
    }
    runs.push_back({start, end - start + 1});
  }
  return runs;
}

TEST(GuideSources, SuppliersStandInThreeCentredColumns) {
  GuideRun run;
  ASSERT_EQ(run.run({"k", "k"}, [](con::Console& c) { showTopic(c, kSourcesTopic); }), -1);
  const con::Screen& page = run.waits.at(1);
  expectSourcesBanner(page);
  using Runs = std::vector<std::pair<int, int>>;
  // Visible text: the first entry's city and telephone lines begin with one and two blanks.
  const Runs expected[] = {
      {{1, 19}, {27, 26}, {59, 16}},  // names
      {{1, 19}, {27, 26}, {59, 16}},  // their rules
      {{1, 18}, {32, 16}, {59, 16}},  // streets
      {{2, 16}, {31, 18}, {58, 18}},  // city lines
      {{3, 14}, {33, 14}, {60, 14}},  // telephones
  };
  for (int row = 5; row <= 9; ++row) {
    EXPECT_EQ(textRuns(page, row), expected[row - 5])
        << "row " << row << ": " << con::testing::rowText(page, row);
    for (int col = 1; col <= 80; ++col) {
      if (page.at(row, col).ch != ' ') {
        EXPECT_EQ(page.at(row, col).fg, 7) << row << "," << col;
      }
    }
  }
  for (const auto& [start, length] : expected[1]) {
    EXPECT_EQ(cellsAt(page, 6, start, length), std::string(length, '-'));
  }
  // Every lower line is centred under its name to within half a column.
  for (int entry = 0; entry < 3; ++entry) {
    const auto [nameStart, nameLength] = expected[0][entry];
    for (int line = 2; line < 5; ++line) {
      const auto [start, length] = expected[line][entry];
      // Doubling keeps the centres whole numbers: name {1, 19} gives 21 and street {1, 18} gives
      // 20, so the offset is -1, half a column to the left and just within the limit.
      const double offset = (2 * start + length) - (2 * nameStart + nameLength);  // twice the centre offset
      EXPECT_LE(offset < 0 ? -offset : offset, 1.0) << "entry " << entry + 1 << ", line " << line + 1;
    }
  }
  for (int row = 10; row <= 22; ++row) expectBlank(page, row);
  expectBlank(page, 4);
  testing::expectKeyWaitPrompt(page);
  // Reads the stored lines, not the screen; a line without "555-" passes.
  for (const auto& line : kSourcesTopic.pages[1].lines) {
    EXPECT_TRUE(line.text.find("555-") == std::string_view::npos ||
                line.text.find("555-01") != std::string_view::npos)
        << "telephone numbers stay in the fictional 555-01xx range: " << line.text;
  }
}

}  // namespace
}  // namespace guide
