// Tune strings to schedules, the note arithmetic, and playing in virtual time through the player and the
// console.
#include "console/core/tune.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/facade/console.h"
#include "console/testing/headless_terminal.h"

namespace con {

void PrintTo(const TonePart& part, std::ostream* os) {
  *os << "{" << part.hertz << " Hz, " << part.ticks << "}";
}

namespace {

using Parts = std::vector<TonePart>;

// Each of `hertz` as a tone of `tone` ticks followed by `silence` ticks of silence.
Parts notes(std::initializer_list<int> hertz, int tone, int silence) {
  Parts parts;
  for (int hz : hertz) {
    parts.push_back({hz, tone});
    parts.push_back({0, silence});
  }
  return parts;
}

Parts operator+(Parts a, const Parts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::optional<Parts> parseFresh(TuneString tune) {
  TuneState state;
  return parseTune(tune, state);
}

// Remembers what it was given and when, by the clock the player runs on.
class RecordingSink final : public SoundSink {
 public:
  explicit RecordingSink(Clock& clock) : clock_(clock) {}
  void play(std::span<const TonePart> parts) override {
    played.push_back(Parts(parts.begin(), parts.end()));
    playedAt.push_back(clock_.now());
    if (onPlay) onPlay();
  }
  void drain() override { drainedAt.push_back(clock_.now()); }

  std::vector<Parts> played;
  std::vector<Nanos> playedAt;
  std::vector<Nanos> drainedAt;
  std::function<void()> onPlay;

 private:
  Clock& clock_;
};

TEST(TuneSchedule, TheGuideTunesGiveTheirExactTonesAndTicks) {
  struct Case {
    const char* tune;
    Parts want;
  };
  const Case cases[] = {
      {"MFT220L8O1BBBL2G", notes({247, 247, 247}, 70, 9) + notes({196}, 285, 40)},
      {"MFT220L12O4egbdf", notes({1319, 1568, 1976, 1175, 1397}, 46, 6)},
      {"MFT220O1L12GEGFD", notes({196, 165, 196, 175, 147}, 46, 6)},
      {"MFT220O3L12CDEFGABO4C", notes({523, 587, 659, 699, 784, 880, 988, 1047}, 46, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tune);
    EXPECT_EQ(parseFresh(c.tune), c.want);
  }
  EXPECT_EQ(totalTicks(cases[0].want), 562);
}

TEST(TuneSchedule, EdgeCases) {
  struct Case {
    const char* tune;
    Parts want;
  };
  const Case cases[] = {
      // Letters in either case, blanks and tabs anywhere.
      {"T220L12O4EGBDF", notes({1319, 1568, 1976, 1175, 1397}, 46, 6)},
      {" t 2 2 0\tl12 o4 e g b d f ", notes({1319, 1568, 1976, 1175, 1397}, 46, 6)},
      // Octave limits: > at 6 and < at 0 are ignored.
      {"O6>C", notes({4186}, 262, 37)},
      {"O6>>>B", notes({7902}, 262, 37)},
      {"O0<C", notes({65}, 262, 37)},
      {"O0<<<B", notes({123}, 262, 37)},
      {"O3>A<<A", notes({1760, 440}, 262, 37)},
      // The default tempo, length and octave; quarter note d = 200.
      {"C", notes({1047}, 262, 37)},
      {"T120L4C", notes({1047}, 262, 37)},
      {"MLT120L4C", {{1047, 300}}},
      {"MST120L4C", {{1047, 225}, {0, 75}}},
      {"MLMNT120L4C", notes({1047}, 262, 37)},
      // Lengths and dots: C. is d = 300, C.. is 350.
      {"MLT120C.", {{1047, 450}}},
      {"MLT120C..", {{1047, 525}}},
      {"T120L4C8", notes({1047}, 130, 18)},
      {"T120L8C0", notes({1047}, 130, 18)},
      {"MLT32L1C", {{1047, 4500}}},
      {"MLT32L1C........", {{1047, 8977}}},
      // The shortest note, by the default length or its own: the silence part rounds to 0 and is left out.
      {"T255L64C", {{1047, 6}}},
      {"T255C64", {{1047, 6}}},
      // Sharps and flats.
      {"O4C#D-C+", notes({1109, 1109, 1109}, 262, 37)},
      {"O4B-A#G-", notes({1865, 1865, 1480}, 262, 37)},
      // Pauses: P4 at tempo 120 is 300 ticks, P64 the shortest; dots lengthen a pause; P0 does nothing.
      {"T120P4", {{0, 300}}},
      {"T120P4.", {{0, 450}}},
      {"P0", {}},
      {"P64", {{0, 18}}},
      {"P0..C", notes({1047}, 262, 37)},
      // Note numbers: 1 is C of octave 0, 84 is B of octave 6, 0 is a rest of the default length.
      {"N1N84", notes({65, 7902}, 262, 37)},
      {"O0N49", notes({1047}, 262, 37)},
      {"L8N0", {{0, 150}}},
      {"", {}},
      {"MBMF", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tune);
    EXPECT_EQ(parseFresh(c.tune), c.want);
  }
}

TEST(TuneSchedule, ErrorsAndOutOfRangeNumbersAreRefused) {
  // Out of range, and the sharps and flats that are no separate key.
  const std::vector<std::string> outOfRange = {
      "L0",  "O7", "T31", "L65", "T256", "P65", "N85", "C65",
      "O-1", "B#", "C-",  "E#",  "F-",   "B+",  "E+",  "L999999999999999999"};
  // A command without its number, or a character that is no command.
  const std::vector<std::string> noCommand = {"L", "O", "P",   "N",   "T",  "M",    "MX",        "X",
                                              "Z", ".", "N4.", "C\n", "C$", "CDEQ", "T120L4C L0"};
  for (const auto* group : {&outOfRange, &noCommand}) {
    for (const auto& tune : *group) {
      SCOPED_TRACE(tune);
      EXPECT_FALSE(parseFresh(tune).has_value());
    }
  }
}

TEST(TuneSchedule, StateCarriesFromTuneToTuneAndAnErrorLeavesItAlone) {
  TuneState state;
  ASSERT_TRUE(parseTune("T200L8O2MLMB", state).has_value());
  const TuneState set{200, 8, 2, Articulation::Legato, false};
  EXPECT_EQ(state, set);
  EXPECT_EQ(parseTune("C", state), (Parts{{262, 90}}));
  EXPECT_FALSE(parseTune("T100L2O5MSC Z", state).has_value());
  EXPECT_EQ(state, set);
  EXPECT_EQ(parseTune(">", state), Parts{});
  EXPECT_EQ(state.octave, 3);
}

TEST(TuneArithmetic, NoteFrequenciesRoundHalvesUpPerOctave) {
  struct Case {
    int octave, semitone, hertz;
  };
  const Case cases[] = {
      {6, 0, 4186}, {6, 11, 7902}, {2, 0, 262},  {4, 9, 1760}, {4, 4, 1319},
      {3, 5, 699},  {0, 0, 65},    {1, 11, 247}, {1, 10, 233}, {5, 1, 2218},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.octave) + "/" + std::to_string(c.semitone));
    EXPECT_EQ(noteHertz(c.octave, c.semitone), c.hertz);
  }
}

TEST(TuneArithmetic, TicksBecomeNanosecondsRoundedUpWithoutOverflow) {
  struct Case {
    std::int64_t ticks, nanos;
  };
  const Case cases[] = {
      {0, 0},
      {1, 1716422},  // 2048e9 / 1193180 = 1716421.33...
      {562, 964628975},
      {1193180, 2048000000000},
      {1193180LL * 1000 + 1, 2048000000000000 + 1716422},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(ticksToNanos(c.ticks).count(), c.nanos);
  }
}

TEST(TunePlayer, ForegroundHoldsForTheExactLengthWithOrWithoutASink) {
  for (bool withSink : {true, false}) {
    SCOPED_TRACE(withSink ? "sink" : "no sink");
    VirtualClock clock;
    clock.advance(std::chrono::seconds(5));
    RecordingSink sink(clock);
    TunePlayer player(clock, withSink ? &sink : nullptr);
    ASSERT_TRUE(player.play("MFT220L8O1BBBL2G"));
    EXPECT_EQ(clock.now(), std::chrono::seconds(5) + ticksToNanos(562));
    if (withSink) {
      ASSERT_EQ(sink.played.size(), 1u);
      EXPECT_EQ(sink.played[0], notes({247, 247, 247}, 70, 9) + notes({196}, 285, 40));
      EXPECT_EQ(sink.playedAt[0], std::chrono::seconds(5));
      EXPECT_EQ(sink.drainedAt.size(), 1u);
    }
  }
}

TEST(TunePlayer, BackgroundReturnsAtOnceAndAForegroundTuneFollowsIt) {
  VirtualClock clock;
  RecordingSink sink(clock);
  TunePlayer player(clock, &sink);
  ASSERT_TRUE(player.play("MBT120L4CDE"));  // 3 x 299 ticks
  EXPECT_EQ(clock.now(), Nanos{0});
  EXPECT_TRUE(sink.drainedAt.empty());
  clock.advance(ticksToNanos(100));
  ASSERT_TRUE(player.play("MFC"));  // waits for the background tune, then plays its own 299 ticks
  EXPECT_EQ(clock.now(), ticksToNanos(897) + ticksToNanos(299));
  ASSERT_EQ(sink.played.size(), 2u);
  EXPECT_EQ(sink.played[1], notes({1047}, 262, 37));
  // Nothing is queued any more: the next foreground tune starts at once.
  const Nanos before = clock.now();
  ASSERT_TRUE(player.play("C"));
  EXPECT_EQ(clock.now(), before + ticksToNanos(299));
}

TEST(TunePlayer, AFullBackgroundQueueMakesPlayWait) {
  VirtualClock clock;
  TunePlayer player(clock, nullptr);
  const std::string forty = "MBMLT120L4" + std::string(40, 'C');  // 40 parts of 300 ticks
  ASSERT_TRUE(player.play(forty));
  // Room for the last 8 parts appears as the first 8 end.
  EXPECT_EQ(clock.now(), ticksToNanos(8 * 300));
  // Later the queue has drained by itself: a short background tune returns at once.
  clock.advance(std::chrono::seconds(60));
  const Nanos later = clock.now();
  ASSERT_TRUE(player.play("C"));
  EXPECT_EQ(clock.now(), later);
}

TEST(TunePlayer, ABadTunePlaysNothing) {
  VirtualClock clock;
  RecordingSink sink(clock);
  TunePlayer player(clock, &sink);
  EXPECT_FALSE(player.play("CDEZ"));
  EXPECT_TRUE(sink.played.empty());
  EXPECT_EQ(clock.now(), Nanos{0});
}

// A console on a headless terminal, a virtual clock and a recording sink.
struct SoundHarness {
  testing::HeadlessTerminal terminal;
  VirtualClock clock;
  RecordingSink sink{clock};
  Console console{Devices{terminal, clock, systemFileSystem(), &sink}, ProgramInfo{"KELDRIM"}};
};

TEST(ConsoleTune, TheScreenIsShownBeforeTheTuneAndKeysTypedMeanwhileWait) {
  SoundHarness h;
  std::string shownWhilePlaying;
  h.sink.onPlay = [&] { shownWhilePlaying = testing::rowText(h.terminal.shown(), 3); };
  h.terminal.typeAhead({"7"});
  std::string key;
  const int status = testing::runProgram(h.console, [&](Console& c) {
    c.locate(3, 1);
    c.putText("Main menu");
    c.playTune("MFT220L12O4egbdf");
    key = c.pollKey().text();
  });
  EXPECT_EQ(status, -1);
  EXPECT_EQ(shownWhilePlaying, "Main menu");
  EXPECT_EQ(h.clock.now(), ticksToNanos(5 * 52));
  EXPECT_EQ(key, "7");
}

TEST(ConsoleTune, TheStateIsKeptBetweenTunes) {
  SoundHarness h;
  testing::runProgram(h.console, [](Console& c) {
    c.playTune("T220O1L12ML");
    c.playTune("G");
  });
  ASSERT_EQ(h.sink.played.size(), 1u);  // the first tune has no parts
  EXPECT_EQ(h.sink.played[0], (Parts{{196, 54}}));
}

TEST(ConsoleTune, ABadTuneEndsWithIllegalFunctionCall) {
  for (const char* tune : {"L0", "O7", "T31", "B#", "Z"}) {
    SCOPED_TRACE(tune);
    SoundHarness h;
    h.terminal.script({"x"});
    EXPECT_EQ(testing::runProgram(h.console, [&](Console& c) { c.playTune(tune); }), exit_status::kFatal);
    const std::string shown = testing::screenText(RunnerAccess::screen(h.console));
    EXPECT_NE(shown.find("Illegal function call in module KELDRIM"), std::string::npos) << shown;
    EXPECT_TRUE(h.sink.played.empty());
  }
}

}  // namespace
}  // namespace con
