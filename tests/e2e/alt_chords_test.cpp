// Alt chords typed in a real terminal: the guide's menu rejects Alt+1 instead of taking it as Esc and 1, and
// the formulator's questions and list screens ignore Alt+x instead of taking it as Esc and x; Esc and a key
// typed apart while a tune plays stay two keys.
#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

using AltChords = EndToEnd;

TEST_F(AltChords, GuideMenuRejectsThem) {
  tmux.start({guideBinary().string()}, folder.path());
  tmux.waitForText("Press any old key to continue:");
  tmux.sendKeys({"x"});
  tmux.waitForText("Choose One:");
  // Had Alt+1 been Esc and 1, the supplies menu would have opened and taken the 6 as one of its topics.
  tmux.sendKeys({"M-1"});
  tmux.sendKeys({"M-x"});
  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

// The bytes are read as they arrive while the reject tune holds the program, so Esc and 1 typed 200 ms
// apart are Esc (rejected) and 1 (the supplies menu), not Alt+1 read together after the tune.
TEST_F(AltChords, EscAndAKeyTypedApartDuringATuneAreTwoKeys) {
  using namespace std::chrono_literals;
  tmux.start({guideBinary().string()}, folder.path());
  tmux.waitForText("Press any old key to continue:");
  tmux.sendKeys({"x"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"0"});
  std::this_thread::sleep_for(50ms);
  tmux.sendKeys({"Escape"});
  std::this_thread::sleep_for(200ms);
  tmux.sendKeys({"1"});
  const Capture menu = tmux.waitForText("Reviewing the necessary supplies!");
  EXPECT_TRUE(menu.contains("Choose one:")) << menu.text();
}

TEST_F(AltChords, FormulatorQuestionAndGrainBillIgnoreThem) {
  tmux.start({formulatorBinary().string()}, folder.path());
  tmux.waitForText("How many gallons of wort will you make");
  // Had Alt+x been Esc and x, the line would be erased and "x.5" asked again.
  tmux.type("6");
  tmux.sendKeys({"M-x"});
  tmux.type(".5");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Enter name of beer > ?");
  tmux.type("Alt Ale");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Total number of gallons =      6.50");
  // On the list screen Alt+x would have ended it; Alt+Down would have moved the marker.
  tmux.sendKeys({"M-x"});
  tmux.sendKeys({"M-Down"});
  tmux.sendKeys({"M-1"});
  tmux.sendKeys({"+"});
  const Capture grainBill = tmux.waitForText("Total number of pounds =       0.25");
  EXPECT_FALSE(grainBill.contains("press any key to continue")) << grainBill.text();
  EXPECT_EQ(grainBill.row(4).substr(30, 5), " 0.25") << grainBill.text();
  tmux.sendKeys({"C-c"});
  tmux.waitForText("Hit any key to return to system");
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
}

}  // namespace
}  // namespace e2e
