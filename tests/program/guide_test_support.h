// Helpers for the guide's program tests: a run on the headless terminal that keeps the screen at every key
// wait, and cell-level checks with readable failure messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/core/tune.h"
#include "console/facade/console.h"
#include "console/testing/headless_terminal.h"
#include "guide/furniture.h"
#include "guide/guide.h"

namespace guide::testing {

// Keeps every tune handed to it, as its schedule of tones.
class RecordingSink final : public con::SoundSink {
 public:
  void play(std::span<const con::TonePart> parts) override { tunes.emplace_back(parts.begin(), parts.end()); }
  void drain() override {}
  std::vector<std::vector<con::TonePart>> tunes;
};

// The guide's tunes by name, for readable expectations: "reject", "accept", "menu", "title", or "?".
inline std::string tuneName(const std::vector<con::TonePart>& parts) {
  const std::pair<const char*, std::string_view> known[] = {
      {"title", kTitleTune}, {"menu", kMenuTune}, {"reject", kRejectTune}, {"accept", kAcceptTune}};
  for (const auto& [name, literal] : known) {
    con::TuneState state;
    if (con::parseTune(literal, state) == parts) return name;
  }
  return "?";
}

// How long a tune holds the program.
inline con::Nanos tuneLength(std::string_view literal) {
  con::TuneState state;
  const auto parts = con::parseTune(literal, state);
  return parts ? con::ticksToNanos(con::totalTicks(*parts)) : con::Nanos{-1};
}

// One whole guide (or a piece of it) run on scripted keys, in virtual time.
struct GuideRun {
  con::testing::HeadlessTerminal terminal;
  con::VirtualClock clock;
  RecordingSink sink;
  con::Console console{con::Devices{terminal, clock, con::systemFileSystem(), &sink},
                       con::ProgramInfo{kModuleName, false}};
  std::vector<con::Screen> waits;        // the screen as presented each time the program waited for a key
  std::vector<std::size_t> tunesAtWait;  // how many tunes had been played by each wait
  std::vector<con::Nanos> timeAtWait;    // the virtual time of each wait

  GuideRun() {
    terminal.onWait([this](const con::Screen& shown) {
      waits.push_back(shown);
      tunesAtWait.push_back(sink.tunes.size());
      timeAtWait.push_back(clock.now());
    });
  }
  // The names of the tunes played so far, in order.
  std::vector<std::string> tunes() const {
    std::vector<std::string> names;
    for (const auto& parts : sink.tunes) names.push_back(tuneName(parts));
    return names;
  }
  // Runs `body` with `keys` delivered one item per wait; returns the exit status, or -1 if the body returned.
  int run(std::initializer_list<std::string_view> keys, const std::function<void(con::Console&)>& body) {
    terminal.script(keys);
    return con::testing::runProgram(console, body);
  }
  int runGuide(std::initializer_list<std::string_view> keys) { return run(keys, guide::runGuide); }
  const con::Screen& screen() const { return con::RunnerAccess::screen(console); }
};

// The bytes of `length` cells from (row, column).
inline std::string cellsAt(const con::Screen& screen, int row, int column, int length) {
  std::string bytes;
  for (int c = column; c < column + length && c <= con::Screen::kCols; ++c) {
    bytes += static_cast<char>(screen.at(row, c).ch);
  }
  return bytes;
}

// Expects `bytes` at (row, column) in foreground on background, cell by cell.
inline void expectCells(const con::Screen& screen, int row, int column, std::string_view bytes,
                        int foreground, int background) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int col = column + static_cast<int>(i);
    const con::Cell& cell = screen.at(row, col);
    EXPECT_EQ(cell.ch, static_cast<unsigned char>(bytes[i]))
        << "character at row " << row << ", column " << col;
    EXPECT_EQ(cell.fg, foreground) << "foreground at row " << row << ", column " << col;
    EXPECT_EQ(cell.bg, background) << "background at row " << row << ", column " << col;
  }
}

// Expects cells of a row to be blanks on black from `from` to `to`.
inline void expectBlank(const con::Screen& screen, int row, int from = 1, int to = con::Screen::kCols) {
  for (int col = from; col <= to; ++col) {
    EXPECT_EQ(screen.at(row, col).ch, ' ') << "row " << row << ", column " << col << " should be empty";
    EXPECT_EQ(screen.at(row, col).bg, 0) << "row " << row << ", column " << col << " should be black";
  }
}

// The key-wait prompt of every page, on row 23 in bright white on black.
inline void expectKeyWaitPrompt(const con::Screen& screen) {
  expectCells(screen, 23, 26, "Press any old key to continue:", 15, 0);
}

}  // namespace guide::testing
