// The break key seen while the program is held in a wait of a library's own that reads no keys.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace con::term {

// While it lives, and only where the keyboard is a terminal that hands Ctrl+C over as a byte (raw mode), a
// thread reads what is typed and sets it aside for the keyboard, in order; when the break key is among it,
// `socket` is shut down, so a wait on it (one no signal and no timeout of the library reaches) ends at
// once. Nothing is lost: the keyboard takes what was set aside before it reads the terminal again.
class BreakKeyWatch {
 public:
  explicit BreakKeyWatch(int socket);
  ~BreakKeyWatch();
  BreakKeyWatch(const BreakKeyWatch&) = delete;
  BreakKeyWatch& operator=(const BreakKeyWatch&) = delete;

  bool watching() const { return thread_.joinable(); }

 private:
  void run();

  int socket_;
  int stop_ = -1;  // readable when the watch is to end
  std::thread thread_;
};

// Whether the break key ends this run; set where the run starts. Only then does a wait for the terminal's
// output look at the keyboard.
void setBreakKeyEndsRun(bool ends);
// For a wait that reads no keys of its own (the terminal's output held): the keyboard to poll beside it, or
// -1 where the break key cannot end the run from there (it does not end it, the keyboard is no raw
// terminal, it has ended, or as much as may be is set aside already).
int keyboardToWatch();
// The keyboard polled readable: what it holds now is set aside for the keyboard's next read.
void setAsideTyped();
// Whether the break key was among what a wait for the output set aside: the run is ending, as on a signal.
bool breakKeyTyped();

// For the keyboard: every read of the terminal holds this lock, and takes what was set aside first (at most
// `most` bytes), so the watch and the keyboard never read past each other.
std::unique_lock<std::mutex> lockKeyboardReads();
std::size_t takeSetAside(std::string& bytes, std::size_t most);
// Whether bytes wait in the set-aside buffer: a wait for the keyboard must not sleep on them.
bool setAsideWaiting();

}  // namespace con::term
