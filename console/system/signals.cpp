// Signal handlers and their shared state. Everything a handler touches is a flag, a pipe or a fixed buffer.
#include "console/system/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <exception>

#include "console/core/runtime_error.h"

namespace con::term {
namespace {

// Lock-free atomics: safe to set in a handler and to take-and-clear outside one without losing a signal.
std::atomic<int> gTerminateStatus{0};
std::atomic<int> gInterrupt{0};
std::atomic<int> gResize{0};
std::atomic<int> gSuspend{0};
std::atomic<int> gResumed{0};
std::atomic<int> gSigintIsKey{0};
static_assert(std::atomic<int>::is_always_lock_free);
int gWakePipe[2] = {-1, -1};
// Set after a byte went into the wake pipe, so that taking the news reads the pipe only when it holds some.
std::atomic<int> gWoken{0};
// Readable from the first ending on and never read: every wait that must end with the run includes it.
std::atomic<int> gEndingFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> gEndingSocket{-1};

// The crash restore: filled before a handler can need it, read only by handlers.
std::array<char, 512> gRestoreBytes{};
volatile std::sig_atomic_t gRestoreLength = 0;
volatile std::sig_atomic_t gRestoreFd = -1;
struct SavedModes {
  int fd = -1;
  termios modes{};
};
std::array<SavedModes, 2> gSavedModes{};
volatile std::sig_atomic_t gSavedCount = 0;
volatile std::sig_atomic_t gRestored = 0;
std::terminate_handler gPreviousTerminate = nullptr;

// Every signal whose default action ends the process either ends it cleanly through the flag (so the
// terminal is restored and open files are closed as on SIGTERM) or, for the crash signals, restores the
// terminal before the default action. SIGXFSZ is ignored instead: a write past the file size limit then fails
// with EFBIG and is reported as "Disk full" like any full disk, instead of killing the program mid-line.
constexpr std::array kFlagSignals = {SIGTERM, SIGHUP,  SIGINT,    SIGWINCH, SIGTSTP,
                                     SIGCONT, SIGUSR1, SIGUSR2,   SIGALRM,  SIGPIPE,
                                     SIGIO,   SIGPROF, SIGVTALRM, SIGPWR,   SIGSTKFLT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL, SIGABRT,
                                      SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU};
constexpr std::array kIgnoredSignals = {SIGXFSZ};
std::array<struct sigaction, 65> gPrevious{};

void wake() {
  const int saved = errno;
  if (gWakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(gWakePipe[1], &byte, 1);  // a full pipe already wakes the reader
    gWoken = 1;  // after the byte: a take that sees the flag finds the byte
  }
  errno = saved;
}

void requestEnding(int status) {
  gTerminateStatus = status;
  const int saved = errno;
  const int fd = gEndingFd.load();
  if (fd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
  }
  if (const int socket = gEndingSocket.load(); socket >= 0) ::shutdown(socket, SHUT_RDWR);
  errno = saved;
}

void onFlagSignal(int sig) {
  switch (sig) {
    case SIGTERM:
      requestEnding(exit_status::kTerminated);
      break;
    case SIGHUP:
      requestEnding(exit_status::kHangup);
      break;
    case SIGINT:
      if (gSigintIsKey) {
        gInterrupt = 1;
      } else {
        requestEnding(exit_status::kBreak);
      }
      break;
    case SIGWINCH:
      gResize = 1;
      break;
    case SIGTSTP:
      gSuspend = 1;
      break;
    case SIGCONT:
      gResumed = 1;
      break;
    default:
      requestEnding(128 + sig);  // the status a shell reports for a process that signal ended
      break;
  }
  wake();
}

void onCrashSignal(int sig) {
  restoreAfterCrash();
  // Hand the signal on to whatever was there before (the default action, or a sanitizer's report).
  ::sigaction(sig, &gPrevious[sig], nullptr);
  ::raise(sig);
}

[[noreturn]] void onTerminate() {
  restoreAfterCrash();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, &gPrevious[sig]);
}

}  // namespace

SignalWatch::SignalWatch(bool sigintIsInterruptKey) {
  gSigintIsKey = sigintIsInterruptKey ? 1 : 0;
  if (::pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  gEndingFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // No SA_RESTART: a blocking wait must return so the flag is looked at.
  for (int sig : kFlagSignals) install(sig, onFlagSignal, 0);
  // The real-time signals end a process by default too; those the C library keeps for itself are refused.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onFlagSignal, 0);
  for (int sig : kCrashSignals) install(sig, onCrashSignal, 0);
  for (int sig : kIgnoredSignals) install(sig, SIG_IGN, 0);
  gPreviousTerminate = std::set_terminate(onTerminate);
}

SignalWatch::~SignalWatch() {
  for (int sig : kFlagSignals) ::sigaction(sig, &gPrevious[sig], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ::sigaction(sig, &gPrevious[sig], nullptr);
  for (int sig : kCrashSignals) ::sigaction(sig, &gPrevious[sig], nullptr);
  for (int sig : kIgnoredSignals) ::sigaction(sig, &gPrevious[sig], nullptr);
  std::set_terminate(gPreviousTerminate);
  for (int& fd : gWakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  const int ending = gEndingFd.exchange(-1);
  if (ending >= 0) ::close(ending);
}

int SignalWatch::wakeFd() const {
  return gWakePipe[0];
}

SignalNews SignalWatch::take() {
  if (gWakePipe[0] >= 0 && gWoken.exchange(0) != 0) {
    char drain[64];
    while (::read(gWakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  SignalNews news;
  news.terminateStatus = gTerminateStatus.load();
  news.interrupt = gInterrupt.exchange(0) != 0;
  news.resize = gResize.exchange(0) != 0;
  news.suspend = gSuspend.exchange(0) != 0;
  news.resumed = gResumed.exchange(0) != 0;
  return news;  // the terminate status stays set: the program is ending
}

void SignalWatch::stopProcess() {
  struct sigaction stop {
  }, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  ::raise(SIGTSTP);  // the process stops here until it is continued
  ::sigaction(SIGTSTP, &ours, nullptr);
  gResumed = 0;  // our own resume: the caller redraws
}

bool endingRequested() {
  return gTerminateStatus.load() != 0;
}

int endingFd() {
  return gEndingFd.load();
}

void setEndingSocket(int fd) {
  gEndingSocket = fd;
  if (fd >= 0 && endingRequested()) ::shutdown(fd, SHUT_RDWR);  // the ending came first
}

void armCrashRestore(int fd, std::string_view bytes) {
  gRestoreLength = 0;
  gRestoreFd = fd;
  const std::size_t n = std::min(bytes.size(), gRestoreBytes.size());
  std::copy_n(bytes.begin(), n, gRestoreBytes.begin());
  gRestoreLength = static_cast<std::sig_atomic_t>(n);
  gRestored = 0;
}

void saveModesForCrash(int fd, const termios& modes) {
  if (gSavedCount >= static_cast<std::sig_atomic_t>(gSavedModes.size())) return;
  gSavedModes[gSavedCount] = {fd, modes};
  gSavedCount = gSavedCount + 1;  // written before any handler can read it
  gRestored = 0;
}

void disarmCrashRestore() {
  gRestoreLength = 0;
  gSavedCount = 0;
}

void restoreAfterCrash() noexcept {
  if (gRestored) return;
  gRestored = 1;
  const int saved = errno;
  std::size_t done = 0;
  while (gRestoreFd >= 0 && done < static_cast<std::size_t>(gRestoreLength)) {
    const ssize_t n = ::write(gRestoreFd, gRestoreBytes.data() + done, gRestoreLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  for (std::sig_atomic_t i = 0; i < gSavedCount; ++i) {
    ::tcsetattr(gSavedModes[i].fd, TCSANOW, &gSavedModes[i].modes);
  }
  errno = saved;
}

}  // namespace con::term
