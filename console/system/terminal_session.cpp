// The terminal session: the terminfo description loaded once, echo kept off, the alternate screen entered
// and left, and what a crash puts back.
#include "console/system/terminal_session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/system/signals.h"
#include "console/system/terminfo_strings.h"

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

}  // namespace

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
  self->quietModes_ = std::move(quiet);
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
}

std::pair<int, int> TerminalSession::size() const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {numberCapability("lines"), numberCapability("cols")};
}

void TerminalSession::write(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone
    done += static_cast<std::size_t>(n);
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
