// The terminal on standard output while a program runs: its description, its modes, the alternate screen,
// its size, and one write per update.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/system/keyboard.h"
#include "console/system/terminfo_strings.h"
#include "console/terminal/palette.h"
#include "console/terminal/terminal_strings.h"

namespace con::term {

class TerminalSession {
 public:
  // Takes over the terminal on standard output and enters the alternate screen; null when its type is not
  // known or it cannot place the cursor. `keyboardIsTerminal`: the keyboard's owner sets the terminal's
  // modes; otherwise this session silences echo on it itself.
  static std::unique_ptr<TerminalSession> open(bool keyboardIsTerminal);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  const TerminalStrings& strings() const { return strings_; }
  const MarginStrings& margins() const { return margins_; }
  ColourDepth depth() const { return depth_; }
  bool hasAlternateScreen() const { return !leave_.empty(); }
  // The terminal's size now, lines first.
  std::pair<int, int> size() const;

  // In one write where the terminal takes it. Never blocks for good: a terminal nobody reads holds the write
  // only until the program is asked to end, and from then on it gets what it takes within a short grace.
  void write(const std::string& bytes) const;
  // Hands the terminal back: `last` (the frame writer's release) first, then the normal screen and modes.
  void leave(const std::string& last);
  void enter();  // after `leave`: modes and the alternate screen again
  void bell() const { write(bell_); }
  // What was typed while the start waited for the terminal's answers, taken once.
  std::string takeTypedAtStart() { return std::exchange(typedAtStart_, {}); }

 private:
  TerminalSession(TerminalStrings strings, ColourDepth depth) : strings_(std::move(strings)), depth_(depth) {}
  void openOutput();

  TerminalStrings strings_;
  MarginStrings margins_;
  ColourDepth depth_;
  std::string enter_, leave_, bell_;           // alternate screen in and out, the bell
  std::unique_ptr<TerminalModes> quietModes_;  // the screen's modes when the keyboard is elsewhere
  std::string typedAtStart_;
  bool left_ = false;
  // The terminal opened again, on its own non-blocking description (standard output's is shared with the
  // shell, whose flags must not change); standard output itself where that cannot be done.
  int out_ = -1;
  bool outOwned_ = false;
  mutable std::optional<std::chrono::steady_clock::time_point>
      endingSeen_;  // when a write first saw the ending
};

}  // namespace con::term
