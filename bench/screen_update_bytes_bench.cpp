// Bytes the formulator writes to a real terminal for picker moves (Down, then Up as often) on each ingredient
// screen and for one character typed at a question, measured in tmux through the end-to-end harness.
// A marker move draws one cell of each style, one attribute switch and a few bytes of motion: about 20
// bytes at best.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

constexpr std::size_t kGoalMedianMoveBytes = 25;  // the median of a screen's moves
constexpr std::size_t kGoalMostMoveBytes = 30;    // no move over this
constexpr std::size_t kGoalTypedBytes = 30;       // one echoed character
constexpr int kMovesEachWay = 10;
const std::string kTypedDigits = "12345";

std::size_t median(std::vector<std::size_t> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Bytes written for one step: recording starts, the step runs, and the screen is awaited until it has
// changed and settled.
template <class Step>
std::string bytesFor(e2e::TmuxSession& tmux, Step step) {
  const e2e::Capture before = tmux.capture();
  tmux.startRecording();
  step();
  tmux.waitFor([&](const e2e::Capture& now) { return !now.sameLook(before); }, "the screen to change");
  return tmux.recorded();
}

// The bytes with escape and control bytes spelled out, to show what an update consists of.
std::string readable(const std::string& bytes) {
  std::string text;
  for (unsigned char ch : bytes) {
    if (ch == 27) {
      text += "\\e";
    } else if (ch < 32 || ch >= 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", ch);
      text += code;
    } else {
      text += static_cast<char>(ch);
    }
  }
  return text;
}

std::vector<std::size_t> sizes(const std::vector<std::string>& samples) {
  std::vector<std::size_t> result;
  for (const std::string& sample : samples) result.push_back(sample.size());
  return result;
}

struct ScreenResult {
  const char* name;
  std::vector<std::string> moves;
  std::vector<std::string> typed;
};

// On the screen now shown: Down a few times and Up as often, then pick the first entry and type digits at its
// first question.
ScreenResult measureScreen(e2e::TmuxSession& tmux, const char* name, const char* question, bool hop) {
  ScreenResult result{name, {}, {}};
  for (int i = 0; i < 2 * kMovesEachWay; ++i) {
    const char* key = i < kMovesEachWay ? "Down" : "Up";
    result.moves.push_back(bytesFor(tmux, [&] { tmux.sendKeys({key}); }));
  }
  tmux.sendKeys({"Enter"});
  tmux.waitForText(question);
  for (char digit : kTypedDigits) {
    result.typed.push_back(bytesFor(tmux, [&] { tmux.type(std::string(1, digit)); }));
  }
  tmux.sendKeys({"Enter"});
  if (hop) {
    tmux.waitForText("How many minutes will you boil");
    tmux.type("60");
    tmux.sendKeys({"Enter"});
  }
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"x"});
  return result;
}

}  // namespace

int main() {
  if (!e2e::TmuxSession::available()) {
    std::printf("tmux is not installed: nothing measured\n");
    return 0;
  }
  e2e::ScratchFolder folder;
  folder.copyAllFrom(e2e::dataFolder());
  e2e::TmuxSession tmux;
  tmux.start({e2e::formulatorBinary().string()}, folder.path());
  tmux.waitForText("How many gallons of wort will you make");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Enter name of beer");
  tmux.type("Bench");
  tmux.sendKeys({"Enter"});

  std::vector<ScreenResult> results;
  tmux.waitForText("The following ingredients are available");
  results.push_back(measureScreen(tmux, "grain bill", "How many pounds of", false));
  tmux.waitForText("available for boiling");
  results.push_back(measureScreen(tmux, "boiling hops", "How many ounces of", true));
  tmux.waitForText("FINISHING HOPS");
  results.push_back(measureScreen(tmux, "finishing hops", "How many ounces of", true));
  tmux.waitForText("Do you want to print recipe to printer");
  tmux.type("n");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("How many gallons of wort will you make");
  tmux.type("0");
  tmux.sendKeys({"Enter"});
  tmux.waitForEnd();

  bool good = true;
  std::printf(
      "Bytes written to the terminal (median of %d Down and %d Up moves, of %zu typed characters; goals: "
      "moves "
      "median <= %zu and none over %zu, a typed character <= %zu)\n",
      kMovesEachWay, kMovesEachWay, kTypedDigits.size(), kGoalMedianMoveBytes, kGoalMostMoveBytes,
      kGoalTypedBytes);
  for (const ScreenResult& r : results) {
    const std::vector<std::size_t> moves = sizes(r.moves), typedSizes = sizes(r.typed);
    const std::size_t move = median(moves), typed = median(typedSizes);
    const auto [fewestMove, mostMove] = std::minmax_element(moves.begin(), moves.end());
    const bool met =
        move <= kGoalMedianMoveBytes && *mostMove <= kGoalMostMoveBytes && typed <= kGoalTypedBytes;
    std::printf("  %-15s move %4zu (%zu..%zu)   typed character %4zu   %s\n", r.name, move, *fewestMove,
                *mostMove, typed, met ? "met" : "MISSED");
    const auto largest = std::max_element(r.moves.begin(), r.moves.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::printf("    the first move:    %s\n    the largest move:  %s\n    a typed character: %s\n",
                readable(r.moves.front()).c_str(), readable(*largest).c_str(),
                readable(r.typed.front()).c_str());
    good = good && met;
  }
  std::printf("%s\n", good ? "goal met" : "goal missed");
  return good ? 0 : 1;
}
