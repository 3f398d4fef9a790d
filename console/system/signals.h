// Signals while a program runs: flags for the event loop, a wake-up descriptor, and the crash restore.
#pragma once

#include <termios.h>

#include <string_view>

namespace con::term {

// What the handlers have seen since the last look.
struct SignalNews {
  int terminateStatus =
      0;  // non-zero: end cleanly with this exit status (SIGTERM, SIGHUP, SIGINT from outside)
  bool interrupt = false;  // SIGINT while the keyboard is ours in raw mode: taken as the interrupt key
  bool resize = false;     // SIGWINCH
  bool suspend = false;    // SIGTSTP sent from outside
  bool resumed = false;    // SIGCONT
};

// Installs the handlers for its lifetime. Handlers only set flags and write a byte to a pipe, so a blocking
// wait that includes `wakeFd` returns; nothing is drawn inside a handler.
class SignalWatch {
 public:
  explicit SignalWatch(bool sigintIsInterruptKey);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int wakeFd() const;
  SignalNews take();
  // Stops the process as SIGTSTP would; returns once it is continued.
  void stopProcess();
};

// True once a signal has asked the program to end (SIGTERM, SIGHUP...): a wait that is not for the keyboard,
// such as the hold of a tune, cuts itself short so the ending comes at once. Signal-safe to read.
bool endingRequested();

// A descriptor that turns readable at that moment and stays so (it is never read), for waits on other
// threads or on devices that a signal does not interrupt: they poll it beside their own. -1 while no
// SignalWatch is installed; poll ignores it then.
int endingFd();

// A socket that a library waits on in ways no signal cuts short (a fixed wait that restarts itself): from
// the first ending on it is shut down, in the handler itself, so the library's wait returns at once. -1 for
// none; one at a time.
void setEndingSocket(int fd);

// What a crash (SIGSEGV, SIGABRT, SIGQUIT...) or std::terminate puts back before the default action: bytes
// written to the terminal and the saved modes of up to two descriptors. Signal-safe; runs at most once.
void armCrashRestore(int fd, std::string_view bytes);
void saveModesForCrash(int fd, const termios& modes);
void disarmCrashRestore();
void restoreAfterCrash() noexcept;

}  // namespace con::term
