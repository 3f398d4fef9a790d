// The least a program can do for a key on a terminal: wait for it, read it and write a short answer back.
// Its CPU time per key is the floor the programs' list moves are set beside. Raw mode while it runs; it
// writes "ready", then answers every read with the same 22 bytes, until it reads 'q' or the terminal closes.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// A cursor move and a few cells, the size of a small list move's answer.
constexpr std::string_view kAnswer = "\x1b[5;3Hfloor key answer";
static_assert(kAnswer.size() == 22);

termios saved{};
bool restore = false;

void restoreTerminal() {
  if (restore) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

int main() {
  if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    restore = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0;
  }
  if (!writeAll("ready")) {
    restoreTerminal();
    return 1;
  }
  pollfd in{STDIN_FILENO, POLLIN, 0};
  char buffer[64];
  for (;;) {
    const int ready = ::ppoll(&in, 1, nullptr, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal closed
    if (!writeAll(kAnswer)) break;
    if (std::memchr(buffer, 'q', static_cast<std::size_t>(n)) != nullptr) break;
  }
  restoreTerminal();
  return 0;
}
