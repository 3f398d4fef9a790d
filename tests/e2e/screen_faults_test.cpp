// The real programs when the terminal changes under them: resized below 80x25 and back on each kind of
// screen, suspended with Ctrl+Z and resumed with fg, and a short run of seeded random keys.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Screen {
  const char* label;
  bool formulator;
  std::vector<KeyStep> steps;
  const char* shows;  // the screen to act on
};

const std::vector<Screen> kScreens = {
    {"the guide's main menu", false, {{"The Tunvale", {"Space"}}}, "Choose One:"},
    {"a recipe list page",
     false,
     {{"The Tunvale", {"Space"}}, {"Choose One:", {"3"}}},
     "Press any key to continue or 'Q' to quit"},
    {"the formulator's first question", true, {}, "How many gallons of wort will you make"},
    {"the grain bill list screen",
     true,
     {{"How many gallons", {"5", "Enter"}}, {"Enter name of beer", {"B", "e", "e", "r", "Enter"}}},
     "INGREDIENT"},
};

fs::path binaryOf(const Screen& screen) {
  return screen.formulator ? formulatorBinary() : guideBinary();
}

Capture reach(TmuxSession& tmux, const Screen& screen) {
  tmux.follow(screen.steps);
  return tmux.waitForText(screen.shows);
}

struct AroundTheNotice {
  Capture before;  // the screen as it stood
  Capture after;   // as it came back: waiting for it to look as before fails the test when it never does
};

// Starts the program, reaches the screen, makes the terminal too small for it, types `keys` under the notice
// and makes the terminal large enough again.
AroundTheNotice throughTheNotice(TmuxSession& session, const Screen& screen, const fs::path& folder,
                                 const std::vector<std::string>& keys = {}) {
  session.start({binaryOf(screen).string()}, folder);
  AroundTheNotice seen{reach(session, screen), {}};
  session.resize(60, 20);
  session.waitForText("needs 80 x 25, this terminal is 60 x 20");
  if (!keys.empty()) {
    session.sendKeys(keys);
    session.waitForText("needs 80 x 25");  // settled: the program has had the keys
  }
  session.resize(80, 25);
  seen.after = session.waitFor([&](const Capture& c) { return c.sameLook(seen.before); }, "the screen back");
  return seen;
}

using ScreenFaults = EndToEnd;

TEST_F(ScreenFaults, ResizeBelowTheScreenAndBackRestoresEveryCell) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.label);
    TmuxSession session;
    const AroundTheNotice seen = throughTheNotice(session, screen, folder.path());
    EXPECT_TRUE(seen.after.sameLook(seen.before)) << "before:\n"
                                                  << seen.before.text() << "\nafter:\n"
                                                  << seen.after.text();
    EXPECT_FALSE(session.programEnd().has_value());
  }
}

// Keys typed while the notice hides the screen are not acted on (Down and + would change an amount unseen,
// a digit would open a menu); the break key still ends the formulator.
TEST_F(ScreenFaults, KeysTypedUnderTheSizeNoticeAreNotTaken) {
  struct Case {
    std::size_t screen;  // in kScreens
    std::vector<std::string> keys;
  };
  const Case cases[] = {{0, {"1", "6", "Space"}}, {3, {"Down", "+", "+", "Enter", "6", "Escape"}}};
  for (const Case& c : cases) {
    const Screen& screen = kScreens.at(c.screen);
    SCOPED_TRACE(screen.label);
    TmuxSession session;
    const AroundTheNotice seen = throughTheNotice(session, screen, folder.path(), c.keys);
    EXPECT_TRUE(seen.after.sameLook(seen.before)) << "before:\n"
                                                  << seen.before.text() << "\nafter:\n"
                                                  << seen.after.text();
    EXPECT_FALSE(session.programEnd().has_value());
    session.sendKeys({c.screen == 0 ? "1" : "Down"});  // and keys act again
    session.waitFor([&](const Capture& cap) { return !cap.sameLook(seen.before); }, "the key acted on");
  }
  TmuxSession session;
  session.start({formulatorBinary().string()}, folder.path());
  session.waitForText("How many gallons of wort will you make");
  session.resize(60, 20);
  session.waitForText("needs 80 x 25");
  session.sendKeys({"C-c"});
  session.resize(80, 25);
  session.waitForText("*Break*");
  const ProgramEnd end = session.pressUntilEnd("Space");
  EXPECT_EQ(end.code, 130) << end.describe();
}

// Bytes as they come from the terminal, not as keys tmux would translate.
void sendBytes(TmuxSession& session, std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e", "-H"};
  for (const char b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(b));
    args.emplace_back(hex);
  }
  session.tmux(args);
}

// A terminal's reply or a long sequence arriving while an answer is typed is consumed whole: the answer
// holds only what was typed around it.
TEST_F(ScreenFaults, TerminalRepliesNeverLandInAnAnswer) {
  std::string longSequence = "\x1b[";
  for (int k = 0; k < 17; ++k) longSequence += "99;";
  longSequence += "99~";
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"an OSC reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"an OSC reply ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
      {"a DCS reply", "\x1bP1$r0;1m\x1b\\"},
      {"an APC string", "\x1b_Gi=31;OK\x1b\\"},
      {"a control sequence of 18 parameters", longSequence},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TmuxSession session;
    session.start({formulatorBinary().string()}, folder.path());
    session.waitForText("How many gallons of wort will you make");
    session.sendKeys({"Enter"});
    session.waitForText("Enter name of beer > ?");
    session.type("Pale");
    session.waitForText("? Pale");
    sendBytes(session, c.bytes);
    session.type("Ale");
    const Capture typed = session.waitForText("? PaleAle");
    EXPECT_FALSE(typed.contains("rgb") || typed.contains("99;") || typed.contains("$r") ||
                 typed.contains("Gi="))
        << typed.text();
    session.sendKeys({"Enter"});
    session.waitForText("The following ingredients are available for homebrewing:");
    EXPECT_FALSE(session.programEnd().has_value());
  }
}

TEST_F(ScreenFaults, SuspendAndResumeRedrawExactly) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash for a shell with job control";
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.label);
    TmuxSession session;
    session.startShell(folder.path(), {});
    session.waitForText("$");
    session.type(binaryOf(screen).string());
    session.sendKeys({"Enter"});
    const Capture before = reach(session, screen);
    session.sendKeys({"C-z"});
    session.waitFor([](const Capture& c) { return !c.alternateScreen && c.contains("Stopped"); },
                    "the shell after the suspend");
    session.type("fg");
    session.sendKeys({"Enter"});
    const Capture after = session.waitFor(
        [&](const Capture& c) { return c.alternateScreen == hasAlternateScreen() && c.sameLook(before); },
        "the program after fg");
    EXPECT_TRUE(after.sameLook(before)) << "before:\n" << before.text() << "\nafter:\n" << after.text();
  }
}

// tmux names of keys that neither suspend the program nor leave its terminal: every other kind is in.
std::vector<std::string> randomKeyNames(unsigned seed, int count) {
  static const char* const kNamed[] = {"Enter", "Escape", "Up",    "Down",  "Left",   "Right",
                                       "Home",  "End",    "PPage", "NPage", "IC",     "DC",
                                       "F1",    "F2",     "F5",    "F10",   "BSpace", "Tab",
                                       "Space", "C-a",    "C-h",   "C-c",   "C-Left", "C-End"};
  std::mt19937 random(seed);
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    const unsigned kind = random() % 10;
    if (kind < 4) {
      keys.emplace_back(1, static_cast<char>('0' + random() % 10));
    } else if (kind < 7) {
      keys.emplace_back(1, "abcxzNnqQ~,.-"[random() % 13]);
    } else {
      keys.emplace_back(kNamed[random() % std::size(kNamed)]);
    }
  }
  return keys;
}

// Each seed's keys go to the program in batches, starting it again whenever it ends, until all are used.
TEST_F(ScreenFaults, RandomKeysThroughTheRealPrograms) {
  constexpr std::size_t kBatch = 10;
  for (const bool formulator : {false, true}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(formulator ? "kavrolin" : "keldrim") + " seed " + std::to_string(seed));
      const std::vector<std::string> keys = randomKeyNames(seed, 150);
      std::size_t at = 0;
      while (at < keys.size()) {
        TmuxSession session;
        session.start({(formulator ? formulatorBinary() : guideBinary()).string()}, folder.path());
        session.waitForText(formulator ? "How many gallons" : "The Tunvale");
        for (; at < keys.size() && !session.programEnd(); at += kBatch) {
          const auto from = keys.begin() + static_cast<std::ptrdiff_t>(at);
          session.sendKeys(std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(kBatch)));
          session.waitFor([](const Capture&) { return true; }, "a settled screen");
        }
        if (!session.programEnd()) {
          ASSERT_EQ(::kill(session.programPid(), SIGTERM), 0);
        }
        const ProgramEnd end = session.waitForEnd();
        const bool knownEnd = !end.signalled && (end.code == 0 || end.code == 130 || end.code == 143);
        ASSERT_TRUE(knownEnd) << "ended with " << end.describe() << " after key " << at << "\n"
                              << session.capture().text();
        const Capture after = session.capture();
        EXPECT_FALSE(after.alternateScreen);
        EXPECT_TRUE(after.cursorVisible);
      }
    }
  }
}

}  // namespace
}  // namespace e2e
