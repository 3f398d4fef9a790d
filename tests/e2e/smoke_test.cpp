// Both programs in a real terminal: start, draw, take keys, end with the right status and leave the last
// frame on the normal screen.
#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

using Guide = EndToEnd;
using Formulator = EndToEnd;

TEST_F(Guide, ShowsTheTitleInColourAndEndsThroughTheFarewell) {
  tmux.start({guideBinary().string()}, folder.path());
  const Capture title = tmux.waitForText("The Tunvale");
  EXPECT_EQ(title.alternateScreen, hasAlternateScreen());
  // The frame's corner: light magenta on blue.
  EXPECT_EQ(title.at(1, 1).glyph, "\u2552");
  EXPECT_EQ(colourMismatch(title.at(1, 1), 13, 1), "");
  tmux.sendKeys({"Space"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"C-c"});  // the guide ignores the interrupt key
  tmux.sendKeys({"6"});
  const ProgramEnd end = tmux.waitForEnd();
  EXPECT_EQ(end.describe(), "exit status 0");
  const Capture after = tmux.capture();
  EXPECT_FALSE(after.alternateScreen);
  EXPECT_TRUE(after.contains("Thank you for using The Tunvale!")) << after.text();
  EXPECT_FALSE(after.contains("*Break*")) << after.text();
}

TEST_F(Formulator, AsksForTheVolumeAndEndsOnZero) {
  tmux.start({formulatorBinary().string()}, folder.path());
  tmux.waitForText("How many gallons of wort will you make");
  tmux.type("0");
  tmux.sendKeys({"Enter"});
  const ProgramEnd end = tmux.waitForEnd();
  EXPECT_EQ(end.describe(), "exit status 0");
  const Capture after = tmux.capture();
  EXPECT_FALSE(after.alternateScreen);
  EXPECT_TRUE(after.contains("KAVROLIN")) << after.text();
}

TEST_F(Formulator, InterruptKeyEndsWithBreakAndStatus130) {
  tmux.start({formulatorBinary().string()}, folder.path());
  tmux.waitForText("How many gallons of wort will you make");
  tmux.sendKeys({"1", "2", "C-c"});
  const Capture report = tmux.waitForText("Hit any key to return to system");
  EXPECT_TRUE(report.contains("*Break*")) << report.text();
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
}

// The break is written where the screen's cursor stands, just after the list's marker and over the list,
// and the key wait at the start of the line below; every other row stays as it was.
TEST_F(Formulator, BreakIsWrittenAtTheCursorOverTheList) {
  tmux.start({formulatorBinary().string()}, folder.path());
  tmux.follow({{"How many gallons of wort will you make", {"5", "Enter"}},
               {"Enter name of beer > ?", {"Enter"}},
               {"Total number of pounds", {"Down"}}});
  const Capture list =
      tmux.waitFor([](const Capture& c) { return c.row(5).starts_with("X"); }, "the marker moved");
  tmux.sendKeys({"C-c"});
  const Capture report = tmux.waitForText("Hit any key to return to system");
  EXPECT_EQ(report.row(5), "X*Break*" + list.row(5).substr(8)) << report.text();
  EXPECT_EQ(report.row(6), "Hit any key to return to system" + list.row(6).substr(31)) << report.text();
  for (int row = 1; row <= 25; ++row) {
    if (row == 5 || row == 6) continue;
    EXPECT_EQ(report.row(row), list.row(row)) << row;
  }
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
}

}  // namespace
}  // namespace e2e
