// A terminal without a terminal, for tests: scripted keys, the screen kept as data, no output.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/terminal.h"
#include "console/facade/console.h"
#include "console/facade/runner.h"
#include "console/system/system_clock.h"
#include "console/system/system_files.h"
#include "console/testing/recording_printer.h"

namespace con::testing {

// Raised when a program waits for a key and the script has none left: the test fails instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns script items into input events. An item is a key name ("Up", "F1", "Enter", "Esc", "BSpace", "Tab",
// "C-Left"...), "C-c" (the interrupt key), "TERM", "HUP", "EOF" or "UNSHOWABLE" (a typed character code page
// 437 cannot hold); anything else is typed character by character.
std::vector<InputEvent> parseScript(std::initializer_list<std::string_view> items);
std::vector<InputEvent> parseScript(const std::vector<std::string>& items);

class HeadlessTerminal final : public Terminal {
 public:
  // Keys typed ahead: pending at once, before the program waits.
  void typeAhead(std::initializer_list<std::string_view> items);
  // Keys typed ahead as they are (for generated input): pending at once.
  void typeAheadKeys(const std::vector<Key>& keys);
  // Keys typed while the program waits: each wait for input receives the next item's events.
  void script(std::initializer_list<std::string_view> items);
  void script(const std::vector<std::string>& items);
  void setRedirected(bool redirected) { redirected_ = redirected; }
  // Called at every wait, before the next scripted item is delivered (tests use it to look at the screen).
  void onWait(std::function<void(const Screen&)> hook) { onWait_ = std::move(hook); }
  // Called with every frame the terminal receives, as it arrives.
  void onPresent(std::function<void(const Screen&)> hook) { onPresent_ = std::move(hook); }

  void present(const Screen& screen) override;
  void readInput(std::deque<InputEvent>& out, bool wait, std::size_t room) override;
  void bell() override { ++bells_; }
  bool redirected() const override { return redirected_; }
  void finish(const Screen& screen) override;

  const Screen& shown() const { return shown_; }  // the screen as last presented
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  int waits() const { return waits_; }
  bool finished() const { return finished_; }
  std::size_t scriptLeft() const { return script_.size(); }

 private:
  std::deque<InputEvent> ready_;
  std::deque<std::vector<InputEvent>> script_;
  std::function<void(const Screen&)> onWait_;
  std::function<void(const Screen&)> onPresent_;
  Screen shown_;
  bool redirected_ = false;
  bool finished_ = false;
  int bells_ = 0;
  int presents_ = 0;
  int waits_ = 0;
};

// Screen text helpers. Rows are 1-based.
std::string rowBytes(const Screen& screen, int row);  // the 80 code page 437 bytes of a row
std::string rowText(const Screen& screen, int row);   // as UTF-8, trailing blanks removed
std::string screenText(const Screen& screen);         // 25 rows of rowText joined by newlines

// Runs a program body on a console; returns the exit status of its ending, or -1 if the body returned.
// `errorLine`, when given, receives the ending's line for standard error.
int runProgram(Console& console, const std::function<void(Console&)>& body, std::string* errorLine = nullptr);

// A console on a headless terminal and a virtual clock, for in-process program runs.
struct Harness {
  explicit Harness(std::string moduleName, bool breakKeyEnds = false);
  HeadlessTerminal terminal;
  VirtualClock clock;
  RecordingPrinter printer;  // set printer.openError for a run without a printer
  Console console;
  std::string errorLine;  // the last run's line for standard error (without the program's name)
  int run(const std::function<void(Console&)>& body) { return runProgram(console, body, &errorLine); }
  const Screen& screen() const { return RunnerAccess::screen(console); }
  std::string text() const { return screenText(screen()); }
  std::string row(int r) const { return rowText(screen(), r); }
  const OpenChannel* channel() const { return RunnerAccess::channel(console); }  // the file the endings close
  // The lines left for standard error at the end of the run (a field read as 0 because it was no number).
  const std::vector<std::string>& remarks() const { return RunnerAccess::remarks(console); }
};

}  // namespace con::testing
