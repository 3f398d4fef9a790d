// The terminal session: the terminfo description loaded once, echo kept off, the alternate screen entered
// and left, and what a crash puts back.
#include "console/system/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "console/system/break_key_watch.h"
#include "console/system/signals.h"
#include "console/system/terminfo_strings.h"
#include "console/terminal/start_replies.h"

namespace con::term {
namespace {

// A line feed only moves down while the terminal's output processing is off (or adds no carriage return).
bool lineFeedMovesDownOnly() {
  termios modes{};
  if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return false;
  return (modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0;
}

std::string_view environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// Whether the terminal takes UTF-8, as the locale the C library would choose says.
bool utf8Locale() {
  return localeIsUtf8(environmentValue("LC_ALL"), environmentValue("LC_CTYPE"), environmentValue("LANG"));
}

// How long the start waits for a terminal that answers neither question.
constexpr std::chrono::milliseconds kReplyWait{100};

// Whether standard input and output are the same terminal: then what is asked on one is answered on the
// other.
bool oneTerminal() {
  struct stat in {
  }, out{};
  return ::fstat(STDIN_FILENO, &in) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISCHR(in.st_mode) &&
         S_ISCHR(out.st_mode) && in.st_rdev == out.st_rdev;
}

// Asks the terminal for its default background and reads the answers, at most kReplyWait long (the device
// attributes, asked second, end the wait on every terminal that answers anything). What was typed meanwhile
// is kept in `typed` for the keyboard.
std::optional<bool> askBackgroundBlack(const TerminalSession& session, std::string& typed) {
  session.write(std::string(kStartQuestions));
  const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
  std::string bytes;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&fd, 1, static_cast<int>(left.count()) + 1) : 0;
    if (ready < 0 && errno == EINTR) continue;
    char buffer[256];
    const ssize_t n = ready > 0 && (fd.revents & POLLIN) ? ::read(STDIN_FILENO, buffer, sizeof buffer) : 0;
    if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    const bool last = n <= 0;
    StartReplies replies = readStartReplies(bytes, last);
    if (replies.complete || last) {
      typed = std::move(replies.others);
      return replies.backgroundBlack;
    }
  }
}

// Once the program is asked to end, the terminal gets this long to take the last bytes (the restore) before
// they are left unwritten: a terminal nobody reads cannot hold the ending.
constexpr std::chrono::milliseconds kEndingGrace{25};

// Standard output's terminal on a description of its own, non-blocking; -1 when it cannot be had (the same
// device is checked, so a name that now means another file is not written).
int reopenNonBlocking() {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISCHR(out.st_mode)) return -1;
  const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat again {};
  if (::fstat(fd, &again) != 0 || again.st_rdev != out.st_rdev || !S_ISCHR(again.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void TerminalSession::openOutput() {
  out_ = reopenNonBlocking();
  outOwned_ = out_ >= 0;
  if (!outOwned_) out_ = STDOUT_FILENO;
}

// No locale is set: the frame writer encodes its glyphs itself, as UTF-8 or, where the locale's variables
// name another character set, as ASCII and the terminal's line-drawing set; numbers and messages keep the
// "C" conventions. (A character-type locale would map its 128 KiB table into every run for nothing.)
std::unique_ptr<TerminalSession> TerminalSession::open(bool keyboardIsTerminal) {
  if (!loadDescription(STDOUT_FILENO)) return nullptr;
  std::unique_ptr<TerminalModes> quiet;
  if (!keyboardIsTerminal) {
    // Keys come from elsewhere: keep typing on this terminal from echoing into the screen, but let Ctrl+C
    // send its signal.
    quiet = std::make_unique<TerminalModes>(STDOUT_FILENO);
    if (quiet->saved()) saveModesForCrash(STDOUT_FILENO, *quiet->saved());
    quiet->makeRaw(true);
  }
  const ColourDepth depth = describedDepth();
  std::optional<TerminalStrings> strings = describedStrings(depth, lineFeedMovesDownOnly(), utf8Locale());
  if (!strings) {
    if (quiet) quiet->restore();
    unloadDescription();
    return nullptr;
  }
  std::unique_ptr<TerminalSession> self(new TerminalSession(std::move(*strings), depth));
  self->openOutput();
  self->quietModes_ = std::move(quiet);
  // Where the terminal's own background is black, PC black can be it: clears paint it, on a terminal
  // without `bce` too. Asked only where the answer comes back on the keyboard this run reads.
  if (keyboardIsTerminal && !self->strings_.defaultBackground.empty() && oneTerminal()) {
    self->strings_.defaultBackgroundBlack = askBackgroundBlack(*self, self->typedAtStart_).value_or(false);
  }
  self->margins_ = describedMargins();
  self->enter_ = paddedCapability("smcup");
  self->leave_ = paddedCapability("rmcup");
  self->bell_ = paddedCapability("bel");
  if (self->bell_.empty()) self->bell_ = paddedCapability("flash");

  // Between updates the attributes of the last cell drawn stay set: a crash puts colours back too.
  const TerminalStrings& s = self->strings_;
  std::string restore = s.defaultColours + s.reset + s.cursorNormal;
  if (s.cursorShape) restore += s.cursorShape(0);
  restore += self->leave_;
  armCrashRestore(STDOUT_FILENO, restore);
  self->write(self->enter_);
  return self;
}

TerminalSession::~TerminalSession() {
  if (!left_) leave({});
  unloadDescription();
  if (outOwned_) ::close(out_);
}

std::pair<int, int> TerminalSession::size() const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {numberCapability("lines"), numberCapability("cols")};
}

void TerminalSession::write(const std::string& bytes) const {
  using Clock = std::chrono::steady_clock;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) return;
    // The break key typed while the output is held ends the run as a signal does.
    const bool ending = endingRequested() || breakKeyTyped();
    // On standard output itself a write blocks; a signal interrupts it (the handlers do not restart calls).
    if (errno == EINTR && !ending) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;  // the terminal is gone
    int timeout = -1;
    if (ending) {
      if (!endingSeen_) endingSeen_ = Clock::now();
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*endingSeen_ + kEndingGrace - Clock::now());
      if (left.count() <= 0 || !outOwned_) return;
      timeout = static_cast<int>(left.count());
    }
    // Meanwhile the keyboard is looked at for the break key, where it ends the run; what else is typed is set
    // aside for the keyboard, in order.
    pollfd waits[3] = {
        {out_, POLLOUT, 0}, {endingFd(), POLLIN, 0}, {timeout < 0 ? keyboardToWatch() : -1, POLLIN, 0}};
    // Once ending, the ending descriptor stays readable: wait for room alone, within the grace.
    const int ready = ::poll(waits, timeout < 0 ? 3 : 1, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && waits[2].fd >= 0 && waits[2].revents != 0) setAsideTyped();
  }
}

void TerminalSession::leave(const std::string& last) {
  if (left_) return;
  left_ = true;
  std::string bytes = last;
  // Without an alternate screen the shell goes on below what is shown.
  if (!hasAlternateScreen() && size().first > 0) bytes += strings_.cursorTo(size().first - 1, 0);
  write(bytes + leave_);
  if (quietModes_) quietModes_->restore();
}

void TerminalSession::enter() {
  if (!left_) return;
  left_ = false;
  if (quietModes_) quietModes_->makeRaw(true);
  write(enter_);
}

}  // namespace con::term
