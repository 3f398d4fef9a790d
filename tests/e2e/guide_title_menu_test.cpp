// The guide in a real terminal: the title screen's frame and colours, the main menu, rejected keys that
// write nothing, a recipe page with its prompt, and the farewell left on the normal screen.
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

using GuideScreens = EndToEnd;

// The cell shows PC colour `foreground` on `background` as the terminal type under test does.
void expectColours(const Capture& shown, int row, int col, int foreground, int background) {
  EXPECT_EQ(colourMismatch(shown.at(row, col), foreground, background), "")
      << "row " << row << ", column " << col;
}

TEST_F(GuideScreens, TitleMenuRecipesAndFarewell) {
  tmux.start({guideBinary().string()}, folder.path());
  const Capture title = tmux.waitForText("Press any old key to continue:");
  EXPECT_EQ(title.row(1).substr(0, 3), "\u2552") << title.text();
  EXPECT_EQ(title.at(1, 79).glyph, "\u2555");
  EXPECT_EQ(title.at(3, 1).glyph, "\u255e");
  EXPECT_EQ(title.at(3, 79).glyph, "\u2561");
  EXPECT_EQ(title.at(15, 1).glyph, "\u2558");
  EXPECT_EQ(title.at(15, 79).glyph, "\u255b");
  EXPECT_EQ(title.at(2, 3).glyph, "\u2591");
  EXPECT_EQ(title.at(2, 6).glyph, "\u2588");
  expectColours(title, 1, 1, 13, 1);
  expectColours(title, 2, 19, 9, 0);
  expectColours(title, 2, 35, 7, 0);
  expectColours(title, 2, 3, 10, 0);
  expectColours(title, 4, 2, 11, 0);
  expectColours(title, 23, 26, 15, 0);
  EXPECT_NE(title.row(2).find("The Tunvale By: "), std::string::npos);

  tmux.sendKeys({"x"});
  const Capture menu = tmux.waitForText("Choose One:");
  EXPECT_EQ(menu.row(5), std::string(35, ' ') + "Main Menu");
  EXPECT_EQ(menu.row(13), std::string(19, ' ') + "6) Exit the program");
  expectColours(menu, 5, 36, 13, 0);
  expectColours(menu, 8, 20, 14, 0);
  EXPECT_EQ(menu.cursorRow, 17);
  EXPECT_EQ(menu.cursorCol, 1);

  tmux.sendKeys({"9", "0", "a", "Up", "3"});
  const Capture recipes = tmux.waitForText("Press any key to continue or 'Q' to quit:");
  EXPECT_TRUE(recipes.contains("Recipes for the Beginning Home Brewer")) << recipes.text();
  expectColours(recipes, 23, 20, 15, 0);
  tmux.sendKeys({"q"});
  tmux.waitForText("Choose One:");

  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
  const Capture after = tmux.capture();
  EXPECT_FALSE(after.alternateScreen);
  EXPECT_EQ(after.at(1, 1).glyph, "\u2554");
  EXPECT_NE(after.row(2).find("Thank you for using The Tunvale!"), std::string::npos) << after.text();
}

// The recording once tmux has passed on everything the program wrote: it can trail the screen a little.
std::size_t settledRecording(TmuxSession& session) {
  std::size_t size = session.recorded().size();
  for (int checks = 0; checks < 50; ++checks) {
    std::this_thread::sleep_for(100ms);
    const std::size_t now = session.recorded().size();
    if (now == size && now > 0) return now;
    size = now;
  }
  return size;
}

// From the menu, reached from the title, to the beer styles page, with `first` pressed at the menu before:
// the bytes written meanwhile. Each run is fresh, so what the terminal showed before is the same.
std::size_t bytesToBeerStyles(const std::filesystem::path& folder, std::vector<std::string> first) {
  TmuxSession session;
  session.start({guideBinary().string()}, folder);
  session.waitForText("Press any old key to continue:");
  session.sendKeys({"x"});
  session.waitForText("Choose One:");
  session.startRecording();
  first.push_back("4");
  session.sendKeys(first);
  session.waitForText("Beer Styles");
  const std::size_t bytes = settledRecording(session);
  session.sendKeys({"k", "k", "6"});
  EXPECT_EQ(session.waitForEnd().describe(), "exit status 0");
  return bytes;
}

TEST_F(GuideScreens, RejectedKeysWriteNothing) {
  // A rejected key leaves the screen as it was, so it must cost the terminal no bytes at all: going from the
  // menu to the beer styles page costs the same with or without rejected keys before it.
  const std::size_t afterRejects = bytesToBeerStyles(folder.path(), {"9", "0", "a", "Up", "F1"});
  const std::size_t direct = bytesToBeerStyles(folder.path(), {});
  EXPECT_GT(direct, 0u);
  EXPECT_EQ(afterRejects, direct);
  // And the menu comes back as it was.
  tmux.start({guideBinary().string()}, folder.path());
  tmux.waitForText("Press any old key to continue:");
  tmux.sendKeys({"x"});
  const Capture menu = tmux.waitForText("Choose One:");
  tmux.sendKeys({"4"});
  tmux.waitForText("Beer Styles");
  tmux.sendKeys({"k"});
  tmux.waitForText("Steam Beers");
  tmux.sendKeys({"k"});
  EXPECT_TRUE(tmux.waitForText("Choose One:").sameLook(menu));
  tmux.sendKeys({"6"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

}  // namespace
}  // namespace e2e
