// What the console needs of a terminal: show the screen model, deliver input events, ring the bell.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "console/core/clock.h"
#include "console/core/keys.h"
#include "console/core/screen.h"

namespace con {

struct InputEvent {
  enum class Kind {
    Key,         // `key` holds the key
    Interrupt,   // Ctrl+C / Ctrl+Break
    Terminate,   // SIGTERM or SIGHUP: end cleanly; `status` is the exit status to use
    EndOfInput,  // redirected keyboard input ran out
    Unshowable,  // a typed character code page 437 cannot hold: answered with the bell, never a key
  };
  Kind kind = Kind::Key;
  Key key;
  int status = 0;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Bring the terminal up to date with the model. Sends only what changed; an unchanged screen costs nothing.
  virtual void present(const Screen& screen) = 0;
  // Append the input events that are pending, at most `room` keys: what the keyboard holds beyond that stays
  // there (in the pipe or the terminal) until there is room, so a flood of keys never fills memory and no key
  // is lost. Signals are looked at whatever the room. With `wait`, first block (without spinning) until there
  // is at least one event. Suspend, resume and resize are handled inside and never appear here.
  virtual void readInput(std::deque<InputEvent>& out, bool wait, std::size_t room) = 0;
  virtual void bell() = 0;
  // True when the keyboard or the screen is redirected away from a terminal.
  virtual bool redirected() const = 0;
  // True when the keys come from a file or pipe: a recording, whose break keys act where they stand.
  virtual bool keysRedirected() const { return redirected(); }
  // The program is busy until `moment` on `clock` (a tune holds it). A terminal that can reads what is typed
  // meanwhile as it arrives, so each byte keeps the time it came at, and keeps the keys for readInput.
  // Returns at the moment, or earlier when a signal asks the run to end.
  virtual void holdUntil(Clock& clock, Nanos moment) { clock.sleepUntil(moment); }
  // The program is ending: restore the terminal, leaving the last frame visible.
  virtual void finish(const Screen& screen) = 0;
  // After finish: what failed when the last screen was written to a redirected output, in the system's words
  // ("" when nothing did), so a lost screen never passes as success.
  virtual std::string outputFailure() const { return {}; }
};

}  // namespace con
