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
  // time, so an endless source cannot flood memory); the rest stays in the pipe or the terminal. Right after
  // a wait that saw the keyboard readable it reads at once, without asking again.
  Status readAvailable(std::string& bytes, std::size_t most);
  // Blocks until the keyboard or `wakeFd` is readable, or the timeout has passed. `watchKeyboard` false: only
  // `wakeFd` and the timeout end the wait. False when the wait is known to have ended without the keyboard
  // (the timeout, or `wakeFd` alone): then there is nothing to read.
  bool wait(int wakeFd, bool watchKeyboard, std::optional<Nanos> timeout);
  // Whether a terminal keyboard was last found holding nothing at most `span` before `now` (steady clock),
  // with no read since: a look that soon after would find only what arrived meanwhile. Never while a
  // break-key watch has set keys aside since, which only a read takes.
  bool foundEmptyWithin(Nanos now, Nanos span) const;
  // The program was stopped: others may have read the terminal meanwhile, so nothing seen before holds.
  void forgetWhatWasSeen() {
    readable_ = false;
    emptyAt_.reset();
  }

 private:
  TerminalModes modes_{0};
  bool readable_ = false;         // the last wait saw the keyboard readable and nothing has read it since
  std::optional<Nanos> emptyAt_;  // when a terminal keyboard was last found empty
};

}  // namespace con::term
