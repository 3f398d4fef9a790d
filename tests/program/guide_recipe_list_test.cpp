// The recipe list viewer on files made for each case, the shipped "recipe.lst", and the missing-file report.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/core/runtime_error.h"
#include "guide/recipe_list.h"
#include "guide_test_support.h"
#include "support/data_folder.h"

namespace guide {
namespace {

using testing::cellsAt;
using testing::GuideRun;
using testsupport::DataFolder;  // entered for the test, so the viewer finds the list by its bare name

// The blanks are part of the expected row text, which keeps leading blanks: 19 of them put this
// prompt in column 20, and 25 put the other in column 26.
const std::string kPagePrompt = std::string(19, ' ') + "Press any key to continue or 'Q' to quit:";
const std::string kWaitPrompt = std::string(25, ' ') + "Press any old key to continue:";

// A whole screen as text from the rows that hold something.
std::string screenOf(const std::map<int, std::string>& rows) {
  std::string text;
  // A row missing from the map adds only its line feed, and the last row has none, so the text
  // always has the same number of lines and a stray character on any row shows up.
  for (int row = 1; row <= con::Screen::kRows; ++row) {
    auto it = rows.find(row);
    if (it != rows.end()) text += it->second;
    if (row < con::Screen::kRows) text += '\n';
  }
  return text;
}

struct ViewerCase {
  const char* what;
  std::string bytes;
  // Each case gives one key for each expected screen.
  std::vector<std::string> keys;
  std::vector<std::map<int, std::string>> screens;  // the screen at each wait for a key, in order
};

TEST(GuideRecipeList, PagesBreaksAndPrompts) {
  const std::string eighty(80, '8');
  // Only a line that is exactly "~" ends a page. The screen text drops trailing blanks, which is
  // why "~ " is expected as "~" though it is no break. A break at the end still leads to an empty
  // last page with its own prompt. Code 0 bytes go before a line is compared, so "~" followed by
  // one is a break; that string is built with its length, 14, because a plain literal would stop
  // at the first zero.
  const ViewerCase cases[] = {
      {"two pages",
       "Pale Ale\r\n6 lb extract\r\n~\r\nStout\r\n",
       {"x", "k"},
       {{{1, "Pale Ale"}, {2, "6 lb extract"}, {23, kPagePrompt}}, {{1, "Stout"}, {23, kWaitPrompt}}}},
      {"first line is a break",
       "~\r\nonly\r\n",
       {" ", "k"},
       {{{23, kPagePrompt}}, {{1, "only"}, {23, kWaitPrompt}}}},
      {"two breaks in a row",
       "a\r\n~\r\n~\r\nb",
       {"x", "y", "k"},
       {{{1, "a"}, {23, kPagePrompt}}, {{23, kPagePrompt}}, {{1, "b"}, {23, kWaitPrompt}}}},
      {"last line is a break",
       "a\r\n~\r\n",
       {"Up", "k"},
       {{{1, "a"}, {23, kPagePrompt}}, {{23, kWaitPrompt}}}},
      {"near-breaks are text",
       "~ \r\n ~\r\n~~\r\n~a\r\n",
       {"k"},
       {{{1, "~"}, {2, " ~"}, {3, "~~"}, {4, "~a"}, {23, kWaitPrompt}}}},
      {"empty lines are empty rows", "a\r\n\r\n\r\nb\r\n", {"k"}, {{{1, "a"}, {4, "b"}, {23, kWaitPrompt}}}},
      {"Ctrl+Z ends the data",
       "seen\r\nalso\x1Anever\r\n~\r\nnever\r\n",
       {"k"},
       {{{1, "seen"}, {2, "also"}, {23, kWaitPrompt}}}},
      {"file starting with Ctrl+Z",
       "\x1A"
       "a\r\n",
       {"k"},
       {{{23, kWaitPrompt}}}},
      {"empty file", "", {"k"}, {{{23, kWaitPrompt}}}},
      {"eighty characters fill one row",
       eighty + "\r\nnext\r\n",
       {"k"},
       {{{1, eighty}, {2, "next"}, {23, kWaitPrompt}}}},
      {"a longer line goes on into the next row",
       eighty + "tail\r\nnext\r\n",
       {"k"},
       {{{1, eighty}, {2, "tail"}, {3, "next"}, {23, kWaitPrompt}}}},
      {"code 0 bytes are dropped",
       std::string("ma\0lt\r\n~\0\r\nhop", 14),
       {"x", "k"},
       {{{1, "malt"}, {23, kPagePrompt}}, {{1, "hop"}, {23, kWaitPrompt}}}},
      {"no line end at the end", "a\r\nlast", {"k"}, {{{1, "a"}, {2, "last"}, {23, kWaitPrompt}}}},
      {"a lone line feed stays in the line", "a\nb\r\n", {"k"}, {{{1, "a◙b"}, {23, kWaitPrompt}}}},
  };
  for (const ViewerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder comes before the run because the viewer looks for the list in the current folder,
    // and each case writes its own list.
    DataFolder folder;
    folder.write(kRecipeListName, c.bytes);
    GuideRun run;
    run.terminal.script(c.keys);
    EXPECT_EQ(con::testing::runProgram(run.console, viewRecipeList), -1);
    // Fatal, since the loop below reads one recorded screen for each expected one.
    ASSERT_EQ(run.waits.size(), c.screens.size());
    for (std::size_t i = 0; i < c.screens.size(); ++i) {
      EXPECT_EQ(con::testing::screenText(run.waits[i]), screenOf(c.screens[i])) << "wait " << i + 1;
    }
    EXPECT_EQ(con::RunnerAccess::channel(run.console), nullptr) << "the file is closed";
    EXPECT_TRUE(run.tunes().empty()) << "the viewer plays no tune";
  }
}

TEST(GuideRecipeList, QuitAtAPromptReturnsAtOnce) {
  for (const char* quit : {"Q", "q"}) {
    SCOPED_TRACE(quit);
    DataFolder folder;
    // Three pages with the quit at the second, so both an ordinary key and a quit key are answered
    // in one visit.
    folder.write(kRecipeListName, "a\r\n~\r\nb\r\n~\r\nc\r\n");
    GuideRun run;
    run.terminal.script({"x", quit});
    EXPECT_EQ(con::testing::runProgram(run.console, viewRecipeList), -1);
    EXPECT_EQ(run.waits.size(), 2u) << "no key wait after quitting";
    // Page "b" is still standing: quitting neither clears the screen nor draws page "c".
    EXPECT_EQ(con::testing::rowText(run.screen(), 1), "b");
    EXPECT_EQ(con::RunnerAccess::channel(run.console), nullptr);
  }
}

TEST(GuideRecipeList, PromptAndTextColours) {
  DataFolder folder;
  // Thirty characters give the colour check a run of cells, the tab tests a control byte, and the
  // closing break brings up the page prompt and then an empty page.
  folder.write(kRecipeListName, std::string(30, 'x') + "\r\nab\tc\r\n~\r\n");
  GuideRun run;
  run.terminal.script({"x", "k"});
  con::testing::runProgram(run.console, [](con::Console& c) {
    c.setColor(13, 0, 9);  // as the main menu leaves it
    viewRecipeList(c);
  });
  const con::Screen& page = run.waits.at(0);
  EXPECT_EQ(page.border(), 0);
  testing::expectCells(page, 1, 1, std::string(30, 'x'), 7, 0);
  testing::expectCells(page, 23, 20, "Press any key to continue or 'Q' to quit:", 15, 0);
  // A control byte in a line is kept as its code page 437 character, never sent to the terminal as it is.
  EXPECT_EQ(cellsAt(page, 2, 1, 4), "ab\tc");
  // The tab takes a single cell, column 3, with "c" right after it in column 4, and has the colour
  // of the text around it.
  EXPECT_EQ(page.at(2, 3).fg, 7);
  const con::Screen& next = run.waits.at(1);
  // Nothing is printed in this cell on the empty last page, so its colour is the one used for the
  // clear.
  EXPECT_EQ(next.at(1, 1).fg, 15) << "the clear after the prompt keeps the prompt's colours";
  testing::expectKeyWaitPrompt(next);
}

TEST(GuideRecipeList, OnlyTheFirstPendingKeyAnswersAPrompt) {
  DataFolder folder;
  folder.write(kRecipeListName, "a\r\n~\r\nb\r\n~\r\nc\r\n");
  GuideRun run;
  run.terminal.script({"12", "k"});  // "1" answers the first prompt, "2" the second
  EXPECT_EQ(con::testing::runProgram(run.console, viewRecipeList), -1);
  // Three pages but two waits: the second prompt found the "2" already pending and page "b" went
  // by without a wait. The second recorded screen is therefore page "c".
  ASSERT_EQ(run.waits.size(), 2u);
  EXPECT_EQ(con::testing::rowText(run.waits[1], 1), "c");
  EXPECT_EQ(con::testing::rowText(run.waits[1], 23), kWaitPrompt);
}

TEST(GuideRecipeList, FromTheMainMenuAndBackStartingAgainEachVisit) {
  DataFolder folder;
  folder.write(kRecipeListName, "first\r\n~\r\nsecond\r\n");
  GuideRun run;
  // The keys pass the title, open the list, quit at its first prompt, open it again, go through
  // both pages and leave with 6. The waits run in the same order: 0 the title, 1, 3 and 6 the main
  // menu, 2, 4 and 5 the list.
  ASSERT_EQ(run.runGuide({"x", "3", "q", "3", "k", "k", "6"}), con::exit_status::kNormal);
  ASSERT_EQ(run.waits.size(), 7u);
  EXPECT_EQ(con::testing::rowText(run.waits[2], 1), "first");
  EXPECT_EQ(cellsAt(run.waits[3], 5, 36, 9), "Main Menu") << "Q goes straight back to the main menu";
  // "first" again and not "second": a visit that was cut short leaves no reading position behind.
  EXPECT_EQ(con::testing::rowText(run.waits[4], 1), "first");
  EXPECT_EQ(con::testing::rowText(run.waits[5], 1), "second");
  EXPECT_EQ(cellsAt(run.waits[6], 5, 36, 9), "Main Menu");
}

TEST(GuideRecipeList, MissingFileEndsWithTheFileNotFoundReport) {
  // The folder stays empty, so opening the list fails.
  DataFolder folder;
  GuideRun run;
  EXPECT_EQ(run.runGuide({"x", "3", "k"}), con::exit_status::kFatal);
  const std::string text = con::testing::screenText(run.screen());
  // The expected text stops before the address, so the test does not depend on its value.
  EXPECT_NE(text.find("File not found in module KELDRIM  at address "), std::string::npos) << text;
  EXPECT_NE(text.find("Hit any key to return to system"), std::string::npos) << text;
  EXPECT_EQ(text.find("Main Menu"), std::string::npos) << "the menu is not shown again";
  EXPECT_EQ(run.screen().border(), 0);
}

// The shipped list: CP437 text with CR LF, pages of at most 22 rows of at most 80 characters, no scrolling.
TEST(GuideRecipeList, ShippedListKeepsItsPagesClearOfThePrompt) {
  const std::string bytes = testsupport::readBytes(std::string(DATA_DIR) + "/recipe.lst");
  // Fatal, because the substr below subtracts 2 from the size and would wrap around on a shorter
  // file.
  ASSERT_GE(bytes.size(), 2u) << "data/recipe.lst";
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Starts with one page, and each "~" opens another, so the number of pages is the number of
  // breaks plus one, as in the viewer.
  std::vector<std::vector<std::string>> pages(1);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    // Read as unsigned, the CP437 characters from 128 up pass; as signed values they would be
    // negative and fail.
    for (unsigned char ch : line) EXPECT_GE(ch, 32) << "control byte in: " << line;
    EXPECT_LE(line.size(), 80u) << line;
    if (line == "~") {
      pages.emplace_back();
    } else {
      pages.back().push_back(line);
    }
  }
  EXPECT_GE(pages.size(), 5u) << "several recipes";
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Row 23 belongs to the prompt, which leaves 22 for text.
    EXPECT_LE(pages[p].size(), 22u) << "page " << p + 1;
    // An empty page would come from a break at the start or the end of the list, or from two in a
    // row.
    EXPECT_FALSE(pages[p].empty()) << "page " << p + 1;
  }

  DataFolder folder;
  folder.write(kRecipeListName, bytes);
  GuideRun run;
  // "k" is not a quit key, so each page takes one key and the run reaches the last page.
  std::vector<std::string> keys(pages.size(), "k");
  run.terminal.script(keys);
  EXPECT_EQ(con::testing::runProgram(run.console, viewRecipeList), -1);
  ASSERT_EQ(run.waits.size(), pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    // The limits above are checked on the bytes; from here on the same pages are checked as the
    // viewer really draws them.
    EXPECT_EQ(run.waits[p].scrollCount(), 0u);
    EXPECT_EQ(con::testing::rowText(run.waits[p], 24), "");
    const std::string prompt = con::testing::rowText(run.waits[p], 23);
    // Either prompt will do, but the whole row must match, so text running into row 23 fails.
    EXPECT_TRUE(prompt == kPagePrompt || prompt == kWaitPrompt) << prompt;
  }
}

}  // namespace
}  // namespace guide
