// The guide's title screen, main menu and farewell, run whole on the headless terminal.
#include <gtest/gtest.h>

#include <string>

#include "console/core/runtime_error.h"
#include "guide/furniture.h"
#include "guide/guide.h"
#include "guide_test_support.h"

namespace guide {
namespace {

using testing::cellsAt;
using testing::expectBlank;
using testing::expectCells;
using testing::GuideRun;

// 77 double lines plus one corner or junction at each end make 79 columns, so the frame ends at
// column 79 and leaves column 80 free.
const std::string kDoubleRun(77, '\xCD');

TEST(GuideTitle, FrameCornersDividerAndBars) {
  GuideRun run;
  // "x" ends the title's key wait and "6" leaves from the menu, so waits[0] holds the title screen
  // and waits[1] the menu.
  ASSERT_EQ(run.runGuide({"x", "6"}), con::exit_status::kNormal);
  // A fatal check, because the plain index below would read past the end if the guide had never
  // waited.
  ASSERT_GE(run.waits.size(), 1u);
  const con::Screen& title = run.waits[0];
  expectCells(title, 1, 1, "\xD5" + kDoubleRun + "\xB8", 13, 1);
  expectCells(title, 3, 1, "\xC6" + kDoubleRun + "\xB5", 13, 1);
  expectCells(title, 15, 1, "\xD4" + kDoubleRun + "\xBE", 13, 1);
  // Rows 1, 3 and 15 are left out: their ends are corners or junctions, checked above with the
  // whole line.
  for (int row : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE("row " + std::to_string(row));
    expectCells(title, row, 1, "\xB3", 13, 1);
    expectCells(title, row, 79, "\xB3", 13, 1);
  }
  for (int row = 1; row <= 24; ++row) expectBlank(title, row, 80, 80);
  // Inside the frame the background stays black.
  expectBlank(title, 9, 2, 78);
  // expectBlank looks at the character and the background only; this cell also pins the foreground
  // at 7.
  expectCells(title, 2, 2, " ", 7, 0);
  EXPECT_EQ(title.border(), 0);
}

TEST(GuideTitle, BannerBlocksWelcomeAndPrompt) {
  GuideRun run;
  ASSERT_EQ(run.runGuide({"x", "6"}), con::exit_status::kNormal);
  const con::Screen& title = run.waits.at(0);
  expectCells(title, 2, 19, "The Tunvale By: ", 9, 0);
  expectCells(title, 2, 35, kCreditName, 7, 0);
  // The credit starts at column 35, so its last column is 34 plus its length. Column 70 is the
  // last one before the shaded block at 71.
  EXPECT_LE(34 + static_cast<int>(kCreditName.size()), 70) << "the credit must end by column 70";
  expectCells(title, 2, 3, kShadedBlock, 10, 0);
  expectCells(title, 2, 71, kShadedBlock, 10, 0);
  // Row 9 is skipped because it is the empty row between the two halves of the welcome text.
  for (int row : {4, 5, 6, 7, 8, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE("welcome row " + std::to_string(row));
    EXPECT_NE(title.at(row, 2).ch, ' ') << "each welcome line starts at column 2";
    for (int col = 2; col <= 78; ++col) {
      // Only printed characters must be in colour 11; the foreground of a blank cell doesn't show,
      // so it isn't held to anything.
      if (title.at(row, col).ch != ' ') {
        EXPECT_EQ(title.at(row, col).fg, 11) << "column " << col;
      }
    }
  }
  EXPECT_NE(con::testing::rowText(title, 4).find("Quillon"), std::string::npos)
      << "the first line credits the author";
  EXPECT_EQ(cellsAt(title, 8, 40, 39), std::string(39, ' ')) << "the fifth row holds only a short tail";
  for (int row = 16; row <= 22; ++row) expectBlank(title, row);
  testing::expectKeyWaitPrompt(title);
  expectBlank(title, 24);
}

TEST(GuideMainMenu, HeadingEntriesAndPrompt) {
  GuideRun run;
  ASSERT_EQ(run.runGuide({"x", "6"}), con::exit_status::kNormal);
  const con::Screen& menu = run.waits.at(1);
  // All 24 rows, one line each: four empty rows put the heading on row 5, and eight line ends
  // after the prompt fill rows 17 to 24. Blanks at the end of a row are absent from this form, and
  // the 0xC4 cells appear as the line character.
  const char* const expected =
      "\n\n\n\n"
      "                                   Main Menu\n"
      "                                   ─────────\n"
      "\n"
      "                   1) Review necessary supplies\n"
      "                   2) Review necessary brewing equipment\n"
      "                   3) Review recipes for home brewing\n"
      "                   4) Review Beer Styles\n"
      "                   5) Sources for Supplies/Equipment\n"
      "                   6) Exit the program\n"
      "\n\n"
      "                                  Choose One:\n"
      "\n\n\n\n\n\n\n\n";
  EXPECT_EQ(con::testing::screenText(menu), expected);
  expectCells(menu, 5, 36, "Main Menu", 13, 0);
  expectCells(menu, 6, 36, std::string(9, '\xC4'), 13, 0);
  expectCells(menu, 8, 20, "1) Review necessary supplies", 14, 0);
  expectCells(menu, 13, 20, "6) Exit the program", 14, 0);
  // Checked by cell because the blank after the colon can't be seen in the text comparison above.
  expectCells(menu, 16, 35, "Choose One: ", 14, 0);
  EXPECT_EQ(menu.row(), 17);
  EXPECT_EQ(menu.col(), 1);
  EXPECT_EQ(menu.border(), 9);
}

TEST(GuideMainMenu, RejectedKeysLeaveTheScreenUnchanged) {
  GuideRun run;
  ASSERT_EQ(
      run.runGuide({"x", "0", "7", "8", "9", "a", "Z", "Space", "Enter", "Esc", "Up", "F1", "PgDn", "6"}),
      con::exit_status::kNormal);
  // The script has 14 items, and each is taken at a wait of its own, "x" at the title and the
  // other 13 at the menu.
  ASSERT_EQ(run.waits.size(), 14u) << "one wait for the title, then one per menu key";
  // waits[1] is the menu before the first wrong key. waits[i] was taken after wrong key i - 1, so
  // the loop starts at 2.
  for (std::size_t i = 2; i < run.waits.size(); ++i) {
    EXPECT_EQ(run.waits[i], run.waits[1]) << "after rejected key " << i - 1 << ":\n"
                                          << con::testing::screenText(run.waits[i]);
  }
}

TEST(GuideMainMenu, EachRejectedKeyPlaysOneWholeRejectTune) {
  GuideRun run;
  ASSERT_EQ(run.runGuide({"x", "0", "Esc", "F1", "6"}), con::exit_status::kNormal);
  using V = std::vector<std::string>;
  EXPECT_EQ(run.tunes(), (V{"title", "menu", "reject", "reject", "reject", "accept"}));
  // A wait counts the tunes already played: the title tune before the first, the menu tune before
  // the second, then one more per rejected key. The accept tune follows the last wait, so the
  // counts stop at 5 although six tunes were played.
  EXPECT_EQ(run.tunesAtWait, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  for (std::size_t i = 2; i < run.timeAtWait.size(); ++i) {
    // The clock is virtual, so the gap between two waits is exactly the time the program was held.
    // One whole reject tune means it was neither cut short nor played twice.
    EXPECT_EQ(run.timeAtWait[i] - run.timeAtWait[i - 1], testing::tuneLength(kRejectTune)) << "wait " << i;
  }
}

TEST(GuideMainMenu, KeysTypedTogetherAreJudgedOneTuneAfterAnother) {
  GuideRun run;
  // Three wrong keys arrive at once: three complete reject tunes, then the menu waits again.
  ASSERT_EQ(run.runGuide({"x", "a8b", "6"}), con::exit_status::kNormal);
  using V = std::vector<std::string>;
  EXPECT_EQ(run.tunes(), (V{"title", "menu", "reject", "reject", "reject", "accept"}));
  ASSERT_EQ(run.timeAtWait.size(), 3u);
  // "a8b" is a single script item and so uses up a single wait; the three tunes therefore all fall
  // between waits 1 and 2.
  EXPECT_EQ(run.timeAtWait[2] - run.timeAtWait[1], 3 * testing::tuneLength(kRejectTune));
  EXPECT_EQ(run.waits[2], run.waits[1]);
}

TEST(GuideMainMenu, EveryReturnRedrawsTheMenuAndReplaysItsTune) {
  GuideRun run;
  // Waits 1, 4 and 7 are the menu, taking "4", "5" and "6"; the two "k"s after each topic key turn
  // its pages. A topic with another number of pages would shift these indexes.
  ASSERT_EQ(run.runGuide({"x", "4", "k", "k", "5", "k", "k", "6"}), con::exit_status::kNormal);
  using V = std::vector<std::string>;
  EXPECT_EQ(run.tunes(), (V{"title", "menu", "accept", "menu", "accept", "menu", "accept"}));
  ASSERT_EQ(run.waits.size(), 8u);
  EXPECT_EQ(run.waits[4], run.waits[1]);
  EXPECT_EQ(run.waits[7], run.waits[1]);
}

TEST(GuideTitle, TheTitleTunePlaysOnceTheWelcomeIsDrawn) {
  GuideRun run;
  run.terminal.typeAhead({"x"});  // typed during the tune: ends the wait as soon as the tune is over
  ASSERT_EQ(run.runGuide({"6"}), con::exit_status::kNormal);
  ASSERT_EQ(run.waits.size(), 1u);
  // The title never waits, as its key is already there, so the first recorded wait is the menu's.
  // By then both tunes have run in full, which shows that the early key didn't cut the title tune
  // short.
  EXPECT_EQ(run.timeAtWait[0], testing::tuneLength(kTitleTune) + testing::tuneLength(kMenuTune));
  EXPECT_EQ(cellsAt(run.waits[0], 5, 36, 9), "Main Menu");
}

TEST(GuideMainMenu, TypedAheadKeysAreTakenInOrder) {
  GuideRun run;
  // The first key ends the title screen; "9" is rejected at the menu; "6" leaves. Nobody waits.
  run.terminal.typeAhead({"x", "9", "6"});
  EXPECT_EQ(run.runGuide({}), con::exit_status::kNormal);
  EXPECT_EQ(run.terminal.waits(), 0);
  // The live screen is read here because snapshots are taken only at waits, and this run has none.
  EXPECT_EQ(cellsAt(run.screen(), 2, 18, 32), "Thank you for using The Tunvale!");
}

TEST(GuideMainMenu, TheTitleKeyIsNotCarriedIntoTheMenu) {
  GuideRun run;
  // "3" ends the title's wait; the menu must wait for a key of its own rather than open the recipe list.
  ASSERT_EQ(run.runGuide({"3", "6"}), con::exit_status::kNormal);
  // Had "3" been passed on to the menu, the second wait would show the recipe list instead of the
  // menu heading.
  ASSERT_EQ(run.waits.size(), 2u);
  EXPECT_EQ(cellsAt(run.waits[1], 5, 36, 9), "Main Menu");
}

TEST(GuideFarewell, BannerStaysAndTheProgramEndsNormally) {
  GuideRun run;
  EXPECT_EQ(run.runGuide({"x", "6"}), con::exit_status::kNormal);
  EXPECT_TRUE(run.terminal.finished());
  const con::Screen& end = run.screen();
  expectCells(end, 1, 1, "\xC9" + kDoubleRun + "\xBB", 13, 1);
  expectCells(end, 2, 1, "\xBA", 13, 1);
  expectCells(end, 2, 79, "\xBA", 13, 1);
  expectCells(end, 3, 1, "\xC8" + kDoubleRun + "\xBC", 13, 1);
  expectCells(end, 2, 2, kShadedBlock, 10, 1);
  expectCells(end, 2, 72, kShadedBlock, 10, 1);
  expectCells(end, 2, 18, "Thank you for using The Tunvale!", 9, 1);
  // The text takes columns 18 to 49. The gaps on both sides of it must be black, although the text
  // and the blocks themselves stand on background 1.
  expectBlank(end, 2, 9, 17);
  expectBlank(end, 2, 50, 71);
  for (int row = 4; row <= 24; ++row) expectBlank(end, row);
  EXPECT_EQ(end.row(), 3);
  EXPECT_EQ(end.col(), 1);
  // The menu had set the border to 9, so leaving must put it back to 0.
  EXPECT_EQ(end.border(), 0);
}

TEST(GuideMainMenu, BorderIsLightBlueOnlyOnTheMenu) {
  GuideRun run;
  // Styles, sources and a supplies topic; spare "k"s after the topic (of one to three pages) are rejected by
  // the menu and change nothing.
  ASSERT_EQ(run.runGuide({"x", "4", "k", "k", "5", "k", "k", "1", "1", "k", "k", "k", "6"}),
            con::exit_status::kNormal);
  int menus = 0;
  for (std::size_t i = 0; i < run.waits.size(); ++i) {
    // The heading on row 5 tells the menu from every other screen, so the test doesn't depend on
    // how many pages the supplies topic has.
    const bool isMenu = con::testing::rowText(run.waits[i], 5).find("Main Menu") != std::string::npos;
    menus += isMenu;
    EXPECT_EQ(run.waits[i].border(), isMenu ? 9 : 0) << "screen " << i << ":\n"
                                                     << con::testing::screenText(run.waits[i]);
  }
  // The menu is seen at least before "4", "5", "1" and "6". Without this count the loop would also
  // pass if the heading were never recognised.
  EXPECT_GE(menus, 4);
  EXPECT_EQ(run.screen().border(), 0) << "farewell";
}

}  // namespace
}  // namespace guide
