// The formulator in a real terminal: the blinking marker on the grain bill, and start-up reports for bad
// ingredient files that stay readable after the program has ended.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/fixture.h"
#include "tests/e2e/formulator_walk.h"

namespace e2e {
namespace {

using FormulatorStart = EndToEnd;
using namespace std::chrono_literals;

std::string records(int count, const std::string& record) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) text += record + "\r\n";
  return text;
}

TEST_F(FormulatorStart, MarkerBlinksOnBrownAndFollowsTheArrows) {
  tmux.start({formulatorBinary().string()}, folder.path());
  answerTitle(tmux, "Test Ale");
  const auto markerAt = [](int row, int col) {
    return [row, col](const Capture& c) { return c.at(row, col).glyph == "X"; };
  };
  Capture first = tmux.waitFor(markerAt(4, 1), "the marker on the first malt");
  EXPECT_TRUE(first.at(4, 1).blink);
  EXPECT_EQ(colourMismatch(first.at(4, 1), 14, 6), "");  // yellow on brown
  EXPECT_EQ(first.cursorVisible, !canHideCursor());
  // 29 shipped malt records: Right from entry 1 lands on entry 16 (1 + 14.5 goes to the even 16), row 5.
  tmux.sendKeys({"Right"});
  const Capture moved = tmux.waitFor(markerAt(5, 39), "the marker on entry 16");
  EXPECT_NE(moved.at(4, 1).glyph, "X");
  EXPECT_FALSE(moved.at(4, 1).blink);
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"C-c"});
  tmux.waitForText("Hit any key to return to system");
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
}

// The message shown while a report section is written reaches the terminal, not only the screen model.
TEST_F(FormulatorStart, TheWritingMessageReachesTheTerminal) {
  tmux.start({formulatorBinary().string()}, folder.path());
  answerTitle(tmux, "Test Ale");
  tmux.waitForText("Total number of pounds");
  tmux.startRecording();
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  // The renderer moves over blanks instead of writing them: look for the words in order.
  const auto recorded = [&] {
    const std::string bytes = tmux.recorded();
    std::size_t at = 0;
    for (const char* word : {"Writing", "recipe", "to", "print", "file"}) {
      at = bytes.find(word, at);
      if (at == std::string::npos) return false;
    }
    return true;
  };
  for (int checks = 0; checks < 50 && !recorded(); ++checks) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(recorded()) << testing::PrintToString(tmux.recorded());
  tmux.sendKeys({"C-c"});
  tmux.waitForText("Hit any key to return to system");
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
}

TEST_F(FormulatorStart, BadIngredientFilesAreReportedBeforeAnythingIsDrawn) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // empty: the file is removed
    const char* report;
  };
  const Case cases[] = {
      {"missing finhop.dat", "finhop.dat", "",
       "File not found in line 120 of module KAVROLIN at address 1C4E:0C10"},
      {"too many malts", "malt.dat", records(32, "Pale 2-row,1.037,2"),
       "Too many records in malt.dat (32; at most 31)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    scratch.copyAllFrom(dataFolder());
    if (c.bytes.empty()) {
      std::filesystem::remove(scratch.path() / c.file);
    } else {
      std::ofstream(scratch.path() / c.file, std::ios::binary) << c.bytes;
    }
    TmuxSession session;
    session.start({formulatorBinary().string()}, scratch.path());
    const Capture report = session.waitForText("Hit any key to return to system");
    EXPECT_FALSE(report.contains("KAVROLIN\n")) << "no title screen:\n" << report.text();
    EXPECT_EQ(session.pressUntilEnd("x").describe(), "exit status 1");
    const Capture after = session.capture();
    EXPECT_FALSE(after.alternateScreen);
    // The report may run past column 80; read it as one line.
    std::string joined;
    for (const auto& line : after.cells) {
      for (const auto& cell : line) joined += cell.glyph;
    }
    EXPECT_NE(joined.find(c.report), std::string::npos) << after.text();
  }
}

}  // namespace
}  // namespace e2e
