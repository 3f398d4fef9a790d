// The page model's drawing (showTopic, runSectionMenu) and the shared furniture, on tables made for the
// tests, plus the checks every table of reading matter in the guide must pass.
#include <gtest/gtest.h>

#include <string>

#include "console/core/keys.h"
#include "guide/furniture.h"
#include "guide/page_model.h"
#include "guide/pages.h"
#include "guide_test_support.h"

namespace guide {
namespace {

using testing::expectBlank;
using testing::expectCells;
using testing::GuideRun;

// As wide as the screen, and equal to the row of E's in kFirstPage; the two must change together.
const std::string kEighty(80, 'E');

// Only three lines carry a position or need one: the heading starts at row 4, "placed" jumps to
// row 12, and the rest follow from where the cursor was left. That gives the rule on 5, body on 6,
// an empty row 7, label and description sharing 8, the full row on 9 and the next text on 10.
constexpr PageLine kFirstPage[] = {
    heading("Alpha", Position{4, 1}),
    headingRule("-----"),
    body("body line one"),
    blank(),
    label("Label: "),
    body("described on the same row"),
    body("EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"),
    body("right under the eighty"),
    body("placed", Position{12, 40}),
    body("continues at column 1"),
};
// Starts on row 3, which the first page leaves empty, so the two pages cannot be mistaken for each
// other.
constexpr PageLine kSecondPage[] = {heading("Beta", Position{3, 1}), headingRule("----")};
constexpr ContentPage kTestPages[] = {{kFirstPage}, {kSecondPage}};
constexpr GuideTopic kTestTopic{"Test Topic", 30, "----------", kTestPages};

TEST(GuideShowTopic, DrawsEveryKindWhereTheTableSays) {
  GuideRun run;
  // A function that simply returns gives -1 here, unlike a run of the whole guide, which gives an
  // exit status.
  ASSERT_EQ(run.run({"a", "Up"}, [](con::Console& c) { showTopic(c, kTestTopic); }), -1);
  ASSERT_EQ(run.waits.size(), 2u) << "one key wait per page";
  const con::Screen& page = run.waits[0];
  // The last two numbers are foreground and background: 15 for headings and labels, 14 for a
  // heading's rule, 7 for the title, its rule and the body.
  expectCells(page, 1, 30, "Test Topic", 7, 0);
  expectCells(page, 2, 30, "----------", 7, 0);
  expectBlank(page, 3);
  expectCells(page, 4, 1, "Alpha", 15, 0);
  expectCells(page, 5, 1, "-----", 14, 0);
  expectCells(page, 6, 1, "body line one", 7, 0);
  expectBlank(page, 7);
  expectCells(page, 8, 1, "Label: ", 15, 0);
  // "Label: " fills columns 1 to 7, blank included, so the description begins in column 8.
  expectCells(page, 8, 8, "described on the same row", 7, 0);
  expectCells(page, 9, 1, kEighty, 7, 0);
  // Eighty characters already carry the cursor to the next row; a further line end there would
  // leave row 10 empty and push this text to 11.
  expectCells(page, 10, 1, "right under the eighty", 7, 0);
  expectCells(page, 12, 40, "placed", 7, 0);
  expectCells(page, 13, 1, "continues at column 1", 7, 0);
  for (int row = 14; row <= 22; ++row) expectBlank(page, row);
  testing::expectKeyWaitPrompt(page);
  const con::Screen& second = run.waits[1];
  expectCells(second, 1, 30, "Test Topic", 7, 0);
  expectCells(second, 3, 1, "Beta", 15, 0);
  // The first page had body text on row 6, so a blank row here shows that the screen was cleared
  // between the pages.
  expectBlank(second, 6);
  EXPECT_EQ(run.terminal.scriptLeft(), 0u) << "an extended key ends a page's wait like any other";
}

constexpr PageLine kBannerLines[] = {body("under the banner", Position{5, 1})};
constexpr ContentPage kBannerPages[] = {{kBannerLines, "Banner heading", 0, 0, 0}};
// With no title or rule, rows 1 to 3 are left to the banner.
constexpr GuideTopic kBannerTopic{"", 1, "", kBannerPages};

TEST(GuideShowTopic, BannerPageSetsItsClearColoursAndBorder) {
  GuideRun run;
  ASSERT_EQ(run.run({"k"},
                    [](con::Console& c) {
                      // The page starts from colours other than its own, so a page that failed to
                      // set them would show it.
                      c.setColor(13, 0, 9);
                      showTopic(c, kBannerTopic);
                    }),
            -1);
  const con::Screen& page = run.waits.at(0);
  EXPECT_EQ(page.border(), 0);
  expectCells(page, 1, 1, "\xC9", 13, 1);
  expectCells(page, 2, 24, "Banner heading", 9, 0);
  expectBlank(page, 2, 9, 23);
  expectBlank(page, 4);
  expectCells(page, 5, 1, "under the banner", 7, 0);
  // No text reaches row 10, so its cells still carry the colours of the clear, 0 on 0.
  expectCells(page, 10, 1, " ", 0, 0);
}

constexpr PageLine kOneLine[] = {body("page of topic")};
constexpr ContentPage kOnePage[] = {{kOneLine}};
// Each topic has its own title and column, so the title row alone tells which one was opened; the
// page behind them is shared.
constexpr GuideTopic kMenuTopics[] = {
    {"First", 10, "-----", kOnePage}, {"Second", 20, "------", kOnePage}, {"Third", 30, "-----", kOnePage}};
// Entries and topics are paired by index: key 2 opens kMenuTopics[1].
constexpr std::string_view kMenuEntries[] = {"1) First", "2) Second", "3) Third"};
constexpr SectionMenu kTestMenu{"Reviewing the test menu!", kMenuEntries, kMenuTopics};

TEST(GuideSectionMenu, DrawsTheFramedMenuAndPromptsOnRow17) {
  GuideRun run;
  ASSERT_EQ(run.run({"2", "k"}, [](con::Console& c) { runSectionMenu(c, kTestMenu); }), -1);
  const con::Screen& menu = run.waits.at(0);
  EXPECT_EQ(menu.border(), 0);
  // The frame is 79 columns wide, a corner, 77 bars and a corner, so the last column stays free.
  expectCells(menu, 1, 1, "\xC9" + std::string(77, '\xCD') + "\xBB", 13, 1);
  expectCells(menu, 3, 1, "\xC8" + std::string(77, '\xCD') + "\xBC", 13, 1);
  expectCells(menu, 2, 2, kShadedBlock, 10, 1);
  expectCells(menu, 2, 72, kShadedBlock, 10, 1);
  expectCells(menu, 2, 24, "Reviewing the test menu!", 9, 0);
  expectBlank(menu, 2, 9, 23);
  expectCells(menu, 8, 1, "1) First", 7, 0);
  expectCells(menu, 9, 1, "2) Second", 7, 0);
  expectCells(menu, 10, 1, "3) Third", 7, 0);
  // These are the rows outside the frame (1 to 3), the entries (8 to 10) and the question (17).
  // Row 23 is among them because a menu shows no key-wait prompt.
  for (int row : {4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24}) expectBlank(menu, row);
  expectCells(menu, 17, 1, "Choose one:", 15, 0);
  EXPECT_EQ(menu.row(), 18);
  EXPECT_EQ(menu.col(), 1);
  const con::Screen& topic = run.waits.at(1);
  expectCells(topic, 1, 20, "Second", 7, 0);
}

TEST(GuideSectionMenu, OnlyDigitsUpToTheEntryCountAreAccepted) {
  GuideRun run;
  ASSERT_EQ(run.run({"0", "4", "9", "q", "Space", "Enter", "Esc", "Left", "F10", "3", "k"},
                    [](con::Console& c) { runSectionMenu(c, kTestMenu); }),
            -1);
  // Eleven keys, eleven waits: nine rejected, the accepted 3 and the key that ends the topic's
  // page. The menu is not drawn again after its topic.
  ASSERT_EQ(run.waits.size(), 11u);
  for (std::size_t i = 1; i < 10; ++i) {
    EXPECT_EQ(run.waits[i], run.waits[0]) << "after rejected key " << i;
  }
  expectCells(run.waits[10], 1, 30, "Third", 7, 0);
  // The nine keys before "3" are rejected, and 4 is among them because the menu has three entries.
  std::vector<std::string> expected(9, "reject");
  expected.push_back("accept");
  EXPECT_EQ(run.tunes(), expected) << "no tune when the menu is drawn or a page waits";
}

TEST(GuideFurniture, MenuKeyValueOfKeys) {
  struct Case {
    con::Key key;
    int value;
  };
  // 0 stands for no choice, which is why the digit 0 and a letter give the same value. The test
  // needs the key's kind as well as its code, or the extended key at the end would count as 5.
  const Case cases[] = {
      {con::keys::character('0'), 0},
      {con::keys::character('1'), 1},
      {con::keys::character('7'), 7},
      {con::keys::character('9'), 9},
      {con::keys::character('a'), 0},
      {con::keys::character('Q'), 0},
      {con::keys::character(' '), 0},
      {con::keys::kEnter, 0},
      {con::keys::kEscape, 0},
      {con::keys::extended(con::keys::kUp), 0},
      {con::keys::extended(con::keys::kF1), 0},
      {con::keys::extended('5'), 0},  // an extended key whose scan code is a digit's code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuKeyValue(c.key), c.value) << "key " << con::keys::keyName(c.key);
  }
}

TEST(GuideFurniture, ReadMenuKeyHonoursItsHighestChoice) {
  struct Case {
    int highest;
    std::initializer_list<std::string_view> keys;
    int accepted;
  };
  // In each case the accepted key comes last and everything before it is out of range. With 5 as
  // the highest, 6 is too high and 0 too low, so only 5 returns.
  const Case cases[] = {
      {5, {"6", "0", "5"}, 5},
      {7, {"8", "7"}, 7},
      {6, {"7", "Down", "1"}, 1},
  };
  for (const Case& c : cases) {
    GuideRun run;
    int got = 0;
    run.run(c.keys, [&](con::Console& console) { got = readMenuKey(console, c.highest, false); });
    EXPECT_EQ(got, c.accepted) << "highest " << c.highest;
    EXPECT_EQ(run.terminal.scriptLeft(), 0u);
  }
}

TEST(GuideFurniture, WaitAnyKeyLeavesItsColoursAndCursor) {
  GuideRun run;
  ASSERT_EQ(run.run({"F5"}, [](con::Console& c) { waitAnyKey(c); }), -1);
  testing::expectKeyWaitPrompt(run.waits.at(0));
  // The cursor is left below the prompt's row in 15 on 0, so whatever is printed next takes those
  // colours unless it sets its own.
  EXPECT_EQ(run.screen().row(), 24);
  EXPECT_EQ(run.screen().col(), 1);
  EXPECT_EQ(run.screen().foreground(), 15);
  EXPECT_EQ(run.screen().background(), 0);
}

// Every page of reading matter in the guide: short printable lines, rules of dashes, nothing drawn below row
// 22 and no scrolling, so the key-wait prompt on row 23 stands alone.
void checkTopic(const GuideTopic& topic, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_GE(topic.pages.size(), 1u);
  EXPECT_LE(topic.pages.size(), 3u);
  // An empty rule passes too, since it holds no character other than a dash.
  EXPECT_EQ(topic.titleRule.find_first_not_of('-'), std::string_view::npos);
  for (std::size_t p = 0; p < topic.pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    for (const PageLine& line : topic.pages[p].lines) {
      EXPECT_LE(line.text.size(), 80u) << line.text;
      // A byte from 128 up fails whether char is signed or not: it is either negative or above
      // 126.
      for (char ch : line.text) EXPECT_TRUE(ch >= 32 && ch < 127) << "unexpected byte in: " << line.text;
      if (line.kind == LineKind::HeadingRule) {
        EXPECT_EQ(line.text.find_first_not_of('-'), std::string_view::npos);
      }
      if (line.kind == LineKind::Blank) {
        EXPECT_TRUE(line.text.empty());
      }
    }
    // Each page is drawn alone in a run of its own, so there is one wait and its screen is that
    // page's.
    GuideRun run;
    ASSERT_EQ(run.run({"k"},
                      [&](con::Console& c) {
                        drawPage(c, topic, topic.pages[p]);
                        waitAnyKey(c);
                      }),
              -1);
    const con::Screen& shown = run.waits.at(0);
    // A page that is too long could scroll its top away and still leave a tidy row 23, so
    // scrolling is checked by itself.
    EXPECT_EQ(shown.scrollCount(), 0u);
    // The prompt takes columns 26 to 55; only the cells beside it can show stray page text.
    expectBlank(shown, 23, 1, 25);
    expectBlank(shown, 23, 56, 80);
    expectBlank(shown, 24);
  }
}

void checkMenu(const SectionMenu& menu, const std::string& name) {
  // Fatal, because the loop uses an entry's index to reach its topic.
  ASSERT_EQ(menu.entries.size(), menu.topics.size()) << name;
  for (std::size_t i = 0; i < menu.entries.size(); ++i) {
    // Three characters hold a single digit, ")" and a blank, in step with menus that are answered
    // with one key; a tenth entry would fail here.
    EXPECT_EQ(menu.entries[i].substr(0, 3), std::to_string(i + 1) + ") ") << name;
    checkTopic(menu.topics[i], name + " topic " + std::to_string(i + 1));
  }
}

TEST(GuideReadingMatter, EveryPageFitsAboveTheKeyWaitPrompt) {
  checkMenu(kSuppliesMenu, "supplies");
  checkMenu(kEquipmentMenu, "equipment");
  checkTopic(kBeerStylesTopic, "beer styles");
  checkTopic(kSourcesTopic, "sources");
}

}  // namespace
}  // namespace guide
