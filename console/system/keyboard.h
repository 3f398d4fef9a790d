// Standard input as the keyboard: raw mode while it is a terminal, reads that never block, and a wait that
// also wakes for signals.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "console/core/clock.h"

namespace con::term {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, before anything else opens a file: so a
// closed keyboard reads as the end of input and no file or pipe of the program's own can take its place.
void openMissingStandardDescriptors();

// The modes of one terminal descriptor: saved once, changed, and put back.
class TerminalModes {
 public:
  explicit TerminalModes(int fd);
  ~TerminalModes() { restore(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  bool isTerminal() const { return saved_.has_value(); }
  const std::optional<termios>& saved() const { return saved_; }
  // No echo, no line editing, no output translation (a line feed only moves down). `keepSignals`: Ctrl+C and
  // Ctrl+Z still send their signals. Applied again on every call, as after a stop the shell may have changed
  // the modes.
  void makeRaw(bool keepSignals);
  void restore();

 private:
  int fd_;
  std::optional<termios> saved_;
  bool changed_ = false;
};

class Keyboard {
 public:
  Keyboard() = default;
  bool isTerminal() const { return modes_.isTerminal(); }
  TerminalModes& modes() { return modes_; }

  enum class Status { Open, Ended, HungUp };
  // Appends what can be read now without waiting, at most `most` bytes (and never more than 64 KiB at a
  // time, so an endless source cannot flood memory); the rest stays in the pipe or the terminal.
  Status readAvailable(std::string& bytes, std::size_t most);
  // Blocks until the keyboard or `wakeFd` is readable, or the timeout has passed. `watchKeyboard` false: only
  // `wakeFd` and the timeout end the wait.
  void wait(int wakeFd, bool watchKeyboard, std::optional<Nanos> timeout);

 private:
  TerminalModes modes_{0};
};

}  // namespace con::term
