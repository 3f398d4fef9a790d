// The guide's supplies and equipment sections in a real terminal: one topic of each, page by page, in their
// colours, with the main menu after the last page.
#include <string>

#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

using GuideSections = EndToEnd;

// The PC colours these pages use, on black.
constexpr int kGrey = 7;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

void expectColours(const Capture& screen, int row, int fromCol, int toCol, int fg, const std::string& what) {
  for (int col = fromCol; col <= toCol; ++col) {
    EXPECT_EQ(colourMismatch(screen.at(row, col), fg, 0), "")
        << what << ", row " << row << ", column " << col;
  }
}

void expectKeyWaitPrompt(const Capture& page) {
  EXPECT_EQ(page.row(23), std::string(25, ' ') + "Press any old key to continue:");
  expectColours(page, 23, 26, 55, kWhite, "key-wait prompt");
  EXPECT_EQ(page.row(24), "");
}

TEST_F(GuideSections, HopsTopicShowsItsThreePagesThenTheMainMenu) {
  tmux.start({guideBinary().string()}, folder.path());
  tmux.waitForText("The Tunvale");
  tmux.sendKeys({"Space"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"1"});
  const Capture menu = tmux.waitForText("Choose one:");
  EXPECT_TRUE(menu.contains("Reviewing the necessary supplies!")) << menu.text();
  EXPECT_EQ(menu.row(9), "2) Hops: pellets, plugs and leaves");
  tmux.sendKeys({"9", "2"});  // the first is not a choice: a reject tune, and the menu waits on

  const Capture first = tmux.waitForText("Chinook: ");
  EXPECT_EQ(first.row(1), std::string(24, ' ') + "Hops: pellets, plugs and leaves");
  EXPECT_EQ(first.row(2), std::string(24, ' ') + std::string(31, '-'));
  expectColours(first, 1, 25, 55, kGrey, "title");
  EXPECT_EQ(first.row(3), "Hops");
  expectColours(first, 3, 1, 4, kWhite, "heading");
  expectColours(first, 4, 1, 4, kYellow, "heading rule");
  // The first variety's label and description fill row 14 to column 80; its second line is row 15.
  EXPECT_EQ(first.row(14).substr(0, 9), "Bullion: ");
  EXPECT_EQ(first.row(14).size(), 80u) << first.row(14);
  expectColours(first, 14, 1, 8, kWhite, "label");
  expectColours(first, 14, 10, 80, kGrey, "description");
  EXPECT_NE(first.row(15), "");
  expectColours(first, 15, 1, 1, kGrey, "description's second line");
  EXPECT_EQ(first.row(16), "");
  EXPECT_EQ(first.row(17).substr(0, 15), "B.C. Bramling: ");
  EXPECT_EQ(first.row(22), "");
  expectKeyWaitPrompt(first);

  tmux.sendKeys({"Down"});  // any key ends a page's wait, extended keys included
  const Capture second = tmux.waitForText("Perle: ");
  EXPECT_EQ(second.row(4).substr(0, 9), "Cluster: ");
  EXPECT_EQ(second.row(3), "");
  expectKeyWaitPrompt(second);

  tmux.sendKeys({"k"});
  const Capture third = tmux.waitForText("Willamette: ");
  EXPECT_EQ(third.row(4).substr(0, 19), "Pride of Ringwood: ");
  EXPECT_NE(third.row(17), "");
  expectKeyWaitPrompt(third);

  tmux.sendKeys({"k"});
  const Capture back = tmux.waitForText("Choose One:");
  EXPECT_FALSE(back.contains("Reviewing the necessary supplies!")) << back.text();
  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

TEST_F(GuideSections, AirLocksPageKeepsItsFullWidthLinesOnTheirOwnRows) {
  tmux.start({guideBinary().string()}, folder.path());
  tmux.waitForText("The Tunvale");
  tmux.sendKeys({"Space"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"2"});
  const Capture menu = tmux.waitForText("Choose one:");
  EXPECT_TRUE(menu.contains("Reviewing the necessary equipment!")) << menu.text();
  tmux.sendKeys({"6", "3"});  // "6" is a main-menu choice but not one here

  const Capture first = tmux.waitForText("Air Locks, Cappers, Hoses and Hydrometers");
  EXPECT_EQ(first.row(3), "Air Locks");
  // Two stored lines of exactly 80 characters: each fills its row, and the next line follows at once.
  EXPECT_EQ(first.row(5).size(), 80u) << first.row(5);
  EXPECT_EQ(first.row(6).size(), 80u) << first.row(6);
  EXPECT_NE(first.row(7), "");
  EXPECT_NE(first.row(8), "");
  EXPECT_EQ(first.row(9), "");
  EXPECT_EQ(first.row(10), "Cappers");
  EXPECT_EQ(first.row(17), "Hoses");
  expectColours(first, 5, 1, 80, kGrey, "body");
  expectColours(first, 11, 1, 7, kYellow, "heading rule");
  expectKeyWaitPrompt(first);

  tmux.sendKeys({"Enter"});
  const Capture second =
      tmux.waitFor([](const Capture& c) { return c.row(3) == "Hydrometers"; }, "the hydrometers page");
  EXPECT_EQ(second.row(1), std::string(19, ' ') + "Air Locks, Cappers, Hoses and Hydrometers");
  EXPECT_EQ(second.row(3), "Hydrometers");
  expectKeyWaitPrompt(second);

  tmux.sendKeys({"Enter"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

}  // namespace
}  // namespace e2e
