// The break-key watch: a thread with every signal blocked, polling the keyboard and a stop descriptor.
#include "console/system/break_key_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace con::term {
namespace {

constexpr char kBreakByte = '\x03';
// No more than this is set aside: a flood of typing waits in the terminal, as it would without the watch.
constexpr std::size_t kMostSetAside = 256;

std::mutex gReadLock;
std::string gSetAside;  // guarded by gReadLock
std::atomic<bool> gBreakEndsRun{false};
std::atomic<bool> gBreakTyped{false};
std::atomic<bool> gKeyboardClosed{false};  // a read for the output's wait found the keyboard ended

// Ctrl+C reaches this program as a byte only from a terminal whose signals are off.
bool breakKeyIsAByte() {
  termios modes{};
  return ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ISIG) == 0;
}

// Reads what the terminal holds now into the set-aside buffer; true when the break key was among it. False
// for good (`open` false) once the terminal has ended or the buffer is full.
bool setAsideNow(bool& open) {
  const std::lock_guard<std::mutex> lock(gReadLock);
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (::poll(&fd, 1, 0) <= 0) return false;  // the keyboard took it first
  if ((fd.revents & POLLIN) == 0) {
    open = false;  // hung up: the keyboard sees it when it reads
    return false;
  }
  char buffer[kMostSetAside];
  const std::size_t room = kMostSetAside - gSetAside.size();
  const ssize_t n = ::read(STDIN_FILENO, buffer, room);
  if (n <= 0) {
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) open = false;
    return false;
  }
  const std::string_view read(buffer, static_cast<std::size_t>(n));
  gSetAside.append(read);
  if (gSetAside.size() >= kMostSetAside) open = false;
  return read.find(kBreakByte) != std::string_view::npos;
}

}  // namespace

BreakKeyWatch::BreakKeyWatch(int socket) : socket_(socket) {
  if (socket_ < 0 || !breakKeyIsAByte()) return;
  stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stop_ < 0) return;
  // Signals stay with the program's own thread, whose waits they are meant to cut short.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the break key is seen when the library's wait ends, as without the watch.
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BreakKeyWatch::~BreakKeyWatch() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
    thread_.join();
  }
  if (stop_ >= 0) ::close(stop_);
}

void BreakKeyWatch::run() {
  bool open = true;
  while (open) {
    pollfd fds[2] = {{stop_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    if (fds[1].revents == 0) continue;
    if (setAsideNow(open)) {
      ::shutdown(socket_, SHUT_RDWR);
      return;  // the rest stays in the terminal
    }
  }
  // Nothing more to watch: wait for the stop alone.
  pollfd stop{stop_, POLLIN, 0};
  while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
  }
}

void setBreakKeyEndsRun(bool ends) {
  gBreakEndsRun = ends;
}

int keyboardToWatch() {
  if (!gBreakEndsRun || gBreakTyped || gKeyboardClosed || !breakKeyIsAByte()) return -1;
  const std::lock_guard<std::mutex> lock(gReadLock);
  return gSetAside.size() < kMostSetAside ? STDIN_FILENO : -1;
}

void setAsideTyped() {
  bool open = true;
  if (setAsideNow(open)) gBreakTyped = true;
  const std::lock_guard<std::mutex> lock(gReadLock);
  if (!open && gSetAside.size() < kMostSetAside) gKeyboardClosed = true;
}

bool breakKeyTyped() {
  return gBreakTyped;
}

std::unique_lock<std::mutex> lockKeyboardReads() {
  return std::unique_lock<std::mutex>(gReadLock);
}

std::size_t takeSetAside(std::string& bytes, std::size_t most) {
  const std::size_t n = std::min(most, gSetAside.size());
  bytes.append(gSetAside, 0, n);
  gSetAside.erase(0, n);
  return n;
}

bool setAsideWaiting() {
  const std::lock_guard<std::mutex> lock(gReadLock);
  return !gSetAside.empty();
}

}  // namespace con::term
