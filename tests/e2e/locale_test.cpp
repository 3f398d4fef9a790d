// The programs under a locale without UTF-8: the guide's frame and blocks come from the terminal's own
// line-drawing set, every other glyph is ASCII, the colours are those of a UTF-8 run, and no byte of 128 or
// more reaches the terminal, on an xterm and on the Linux console's description; a typed accented letter
// is taken and shown as its nearest ASCII.
#include <string>
#include <thread>

#include "tests/e2e/fixture.h"
#include "tests/e2e/formulator_walk.h"

namespace e2e {
namespace {

using WithoutUtf8 = EndToEnd;

// Whether every byte is below 128.
bool allAscii(const std::string& bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

TEST_F(WithoutUtf8, GuideTitleMenuAndAListInTheTerminalsLineDrawing) {
  struct Case {
    const char* term;
    std::vector<std::string> locale;
    const char* block;  // the title's full block: the set's own where it has one
  };
  const Case cases[] = {
      {"xterm-256color", {"LANG=C"}, "#"},
      {"linux", {"LANG=C"}, "\u2588"},
      {"xterm-256color", {"LANG=en_US.UTF-8", "LC_ALL=POSIX"}, "#"},  // LC_ALL decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term + (" " + c.locale.back()));
    TmuxSession session;
    TmuxSession::Options options;
    options.term = c.term;
    options.environment = c.locale;
    session.start({guideBinary().string()}, folder.path(), options);
    const Capture title = session.waitForText("Press any old key to continue:");
    EXPECT_EQ(title.at(1, 1).glyph, "\u250c") << title.text();
    EXPECT_EQ(title.at(1, 2).glyph, "\u2500");
    EXPECT_EQ(title.at(1, 79).glyph, "\u2510");
    EXPECT_EQ(title.at(2, 1).glyph, "\u2502");
    EXPECT_EQ(title.at(3, 1).glyph, "\u251c");
    EXPECT_EQ(title.at(3, 79).glyph, "\u2524");
    EXPECT_EQ(title.at(15, 1).glyph, "\u2514");
    EXPECT_EQ(title.at(15, 79).glyph, "\u2518");
    EXPECT_EQ(title.at(2, 3).glyph, "\u2592");
    EXPECT_EQ(title.at(2, 6).glyph, c.block);
    EXPECT_NE(title.row(2).find("The Tunvale By: "), std::string::npos);
    EXPECT_EQ(colourMismatch(title.at(1, 1), 13, 1, c.term), "");
    EXPECT_EQ(colourMismatch(title.at(2, 3), 10, 0, c.term), "");
    EXPECT_EQ(colourMismatch(title.at(4, 2), 11, 0, c.term), "");

    session.startRecording();
    session.sendKeys({"x"});
    const Capture menu = session.waitForText("Choose One:");
    EXPECT_EQ(menu.row(6), std::string(35, ' ') + "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500");
    session.sendKeys({"3"});
    const Capture recipes = session.waitForText("Press any key to continue or 'Q' to quit:");
    EXPECT_TRUE(recipes.contains("Recipes for the Beginning Home Brewer")) << recipes.text();
    EXPECT_EQ(colourMismatch(recipes.at(23, 20), 15, 0, c.term), "");
    session.sendKeys({"q"});
    session.waitForText("Choose One:");
    session.sendKeys({"6"});
    EXPECT_EQ(session.waitForEnd().describe(), "exit status 0");
    const Capture after = session.capture();
    EXPECT_EQ(after.at(1, 1).glyph, "\u250c") << after.text();
    EXPECT_NE(after.row(2).find("Thank you for using The Tunvale!"), std::string::npos) << after.text();
    std::this_thread::sleep_for(300ms);  // the recording can trail the screen a little
    const std::string written = session.recorded();
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(allAscii(written));
  }
}

TEST_F(WithoutUtf8, FormulatorShowsATypedAccentAsItsNearestAscii) {
  TmuxSession::Options options;
  options.term = "xterm-256color";
  options.environment = {"LANG=C"};
  tmux.start({formulatorBinary().string()}, folder.path(), options);
  tmux.waitForText("How many gallons of wort will you make");
  tmux.startRecording();
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Enter name of beer > ?");
  tmux.type("Caf\u00e9 Ale");  // as a UTF-8 terminal sends it, whatever the locale
  tmux.waitForText("Enter name of beer > ? Cafe Ale");
  tmux.sendKeys({"Enter"});
  const Capture bill =
      tmux.waitFor([](const Capture& c) { return c.at(4, 1).glyph == "X"; }, "the grain bill");
  EXPECT_TRUE(bill.contains("Total number of pounds")) << bill.text();
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"C-c"});
  tmux.waitForText("Hit any key to return to system");
  EXPECT_EQ(tmux.pressUntilEnd("x").describe(), "exit status 130");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(allAscii(tmux.recorded()));
}

}  // namespace
}  // namespace e2e
