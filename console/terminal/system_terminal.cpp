// A plain stand-in for the real terminal: reads bytes from standard input and prints the last screen as text.
#include "console/terminal/system_terminal.h"

#include <unistd.h>

#include <cstdio>

#include "console/cp437.h"

namespace con {
namespace {

// Hands over at most one byte of standard input per waiting call and draws nothing during the run;
// the screen given at the end is the only one printed.
class PlainTerminal final : public Terminal {
 public:
  void present(const Screen&) override {}
  void readInput(std::deque<InputEvent>& out, bool wait) override {
    // The read below blocks, so a poll returns at once with no event and typed bytes stay unread
    // until the next wait.
    if (!wait) return;
    unsigned char byte = 0;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    // End of file (0) and a failed read (-1) both end the input.
    if (n <= 0) {
      out.push_back({InputEvent::Kind::EndOfInput, {}, 0});
    } else if (byte == 3) {
      out.push_back({InputEvent::Kind::Interrupt, {}, 0});
    } else {
      // A line feed becomes a carriage return: byte 10 arrives as key 13.
      out.push_back({InputEvent::Kind::Key, std::string(1, byte == 10 ? char(13) : char(byte)), 0});
    }
  }
  void bell() override {}
  bool redirected() const override { return true; }
  void finish(const Screen& screen) override {
    for (int row = 1; row <= Screen::kRows; ++row) {
      std::string line;
      for (int col = 1; col <= Screen::kCols; ++col) appendUtf8(line, cp437ToUnicode(screen.at(row, col).ch));
      std::printf("%s\n", line.c_str());
    }
  }
};

}  // namespace

std::unique_ptr<Terminal> makeSystemTerminal() { return std::make_unique<PlainTerminal>(); }

}  // namespace con
