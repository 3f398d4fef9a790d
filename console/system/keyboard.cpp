// Reading standard input byte-wise with poll: it is never switched to non-blocking mode, because that mode
// belongs to the shared file description and would outlive a crash.
#include "console/system/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include "console/system/break_key_watch.h"
#include "console/system/system_clock.h"

namespace con::term {
namespace {
constexpr std::size_t kMostPerRead = 64 * 1024;
}  // namespace

void openMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the missing one, as the ones below it are open.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

TerminalModes::TerminalModes(int fd) : fd_(fd) {
  termios modes{};
  if (::isatty(fd) == 1 && ::tcgetattr(fd, &modes) == 0) saved_ = modes;
}

void TerminalModes::makeRaw(bool keepSignals) {
  if (!saved_) return;
  termios raw = *saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (!keepSignals) raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &raw) == 0) changed_ = true;
}

void TerminalModes::restore() {
  if (!changed_) return;
  ::tcsetattr(fd_, TCSANOW, &*saved_);
  changed_ = false;
}

Keyboard::Status Keyboard::readAvailable(std::string& bytes, std::size_t most) {
  char buffer[4096];
  most = std::min(most, kMostPerRead);
  emptyAt_.reset();
  // What a break-key watch read while the program was held comes first; what a wait saw may be among it, so
  // the terminal is asked again before it is read.
  const std::unique_lock<std::mutex> lock = lockKeyboardReads();
  std::size_t taken = takeSetAside(bytes, most);
  if (taken > 0) readable_ = false;
  while (taken < most) {
    if (!std::exchange(readable_, false)) {
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      const int ready = ::poll(&fd, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      const bool empty = ready == 0 || (ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0);
      if (empty && isTerminal()) emptyAt_ = monotonicNow();
      if (ready <= 0 || empty) return Status::Open;
    }
    const std::size_t asked = std::min(sizeof buffer, most - taken);
    const ssize_t n = ::read(STDIN_FILENO, buffer, asked);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return isTerminal() ? Status::HungUp : Status::Ended;
    if (n == 0) return isTerminal() ? Status::HungUp : Status::Ended;
    bytes.append(buffer, static_cast<std::size_t>(n));
    taken += static_cast<std::size_t>(n);
    // A terminal in raw mode hands over all it holds: a shorter read leaves nothing to poll for.
    if (static_cast<std::size_t>(n) < asked && isTerminal()) {
      emptyAt_ = monotonicNow();
      return Status::Open;
    }
  }
  return Status::Open;
}

bool Keyboard::foundEmptyWithin(Nanos now, Nanos span) const {
  return emptyAt_ && now - *emptyAt_ <= span && !setAsideWaiting();
}

bool Keyboard::wait(int wakeFd, bool watchKeyboard, std::optional<Nanos> timeout) {
  if (watchKeyboard && setAsideWaiting()) return true;  // keys already read wait to be taken
  pollfd fds[2] = {{wakeFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  const nfds_t count = watchKeyboard ? 2 : 1;
  timespec limit{};
  if (timeout) {
    const auto ns = timeout->count() > 0 ? timeout->count() : 0;
    limit.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    limit.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  }
  const int ready = ::ppoll(fds, count, timeout ? &limit : nullptr, nullptr);
  if (ready < 0) return true;  // a signal (or a failure): not known, so the caller looks again
  readable_ = watchKeyboard && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return readable_;
}

}  // namespace con::term
