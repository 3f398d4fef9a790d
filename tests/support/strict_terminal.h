// A strict emulated terminal for tests and measurements: it plays the bytes a program writes, as an xterm
// does, and keeps each cell's glyph and style. What it does not expect (an unknown sequence or control byte,
// or a motion where terminals differ on where it lands, such as one relative to a cursor that waits to wrap
// after the last column) makes it confused, and it says what confused it first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class StrictTerminal {
 public:
  struct Style {
    int foreground = -1;  // a colour number; -1 the terminal's own
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Style&) const = default;
  };
  struct Cell {
    std::string glyph = " ";  // UTF-8
    Style style;
    bool operator==(const Cell&) const = default;
  };
  struct Options {
    int lines = 25, cols = 80;
    // After the last column the cursor waits there for the next glyph (else it wraps at once).
    bool waitsAtLastColumn = true;
    // A cleared cell takes the pen's background (else the terminal's own).
    bool erasesInBackground = true;
  };
  // What an erased cell has for a foreground: terminals differ in what else it keeps (a foreground nobody
  // asked for, bold, even blink and reverse on the Linux console), so it is made up.
  static constexpr int kErasedForeground = 999;

  explicit StrictTerminal(Options options)
      : options_(options), cells_(static_cast<std::size_t>(options.lines * options.cols)) {}

  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char ch = static_cast<unsigned char>(bytes[i]);
      if (ch == 0x1b) {
        i = escape(bytes, i);
        continue;
      }
      ++i;
      if (ch == '\b') {
        relative(row_, col_ - 1);
      } else if (ch == '\r') {
        relative(row_, 0);
      } else if (ch == '\n') {
        if (pending_) confuse("a line feed while the cursor waits to wrap");
        lineFeed();
      } else if (ch == 0x07) {
        ++bells;
      } else if (ch == 0x0f || ch == 0x0e) {
        shifted_ = ch == 0x0e;  // the second character set (G1), or back to the first
      } else if (ch < 0x20 || ch == 0x7f) {
        confuse("control byte " + std::to_string(ch));
      } else {
        const std::size_t length = ch < 0x80 ? 1 : ch < 0xe0 ? 2 : ch < 0xf0 ? 3 : 4;
        if (ch >= 0x80) ++highBytes;
        const bool lineDrawing = shifted_ ? g1LineDrawing_ : g0LineDrawing_;
        glyph(lineDrawing && length == 1 ? lineDrawingGlyph(static_cast<char>(ch))
                                         : bytes.substr(i - 1, length));
        i += length - 1;
      }
    }
  }

  const Cell& at(int row, int col) const {
    return cells_[static_cast<std::size_t>(row * options_.cols + col)];
  }
  // The glyphs of a row, trailing blanks removed.
  std::string rowText(int row) const {
    std::string text;
    for (int col = 0; col < options_.cols; ++col) text += at(row, col).glyph;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  int lines() const { return options_.lines; }
  int cols() const { return options_.cols; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool confused() const { return !confusion.empty(); }

  std::string confusion;  // the first thing it could not follow; "" when none
  int questions = 0;      // questions asked of the terminal (its default background, its attributes)
  int scrolls = 0;
  int bells = 0;
  std::size_t rewrites = 0;   // glyphs written over the same glyph: a colour changed, or passed over
  std::size_t highBytes = 0;  // bytes of 128 or more among the glyphs
  bool cursorVisible = true, cursorBlinks = false;
  int cursorShape = 0;
  bool alternateScreen = false;

 private:
  void confuse(const std::string& what) {
    if (confusion.empty()) confusion = what;
  }

  // The escape sequence at `at`; where the bytes after it start.
  std::size_t escape(const std::string& bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) {
      confuse("an escape at the end of the bytes");
      return bytes.size();
    }
    const char kind = bytes[at + 1];
    if (kind == 'M') {  // reverse index: up a row, scrolling back at the top
      if (pending_ || row_ == 0) confuse("a reverse index at the top or while the cursor waits to wrap");
      absolute(row_ - 1, col_);
      return at + 2;
    }
    if (kind == ']') return operatingSystemCommand(bytes, at);
    if (kind == '=' || kind == '>') return at + 2;  // the keypad's modes
    if ((kind == '(' || kind == ')') && at + 2 < bytes.size() &&
        (bytes[at + 2] == 'B' || bytes[at + 2] == '0')) {
      // ASCII or DEC's line-drawing set as the first (G0) or second (G1) character set
      (kind == '(' ? g0LineDrawing_ : g1LineDrawing_) = bytes[at + 2] == '0';
      return at + 3;
    }
    if (kind != '[') {
      confuse(std::string("escape ") + kind);
      return at + 2;
    }
    std::size_t end = at + 2;
    std::string parameters, intermediates;
    while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3f) parameters += bytes[end++];
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2f) intermediates += bytes[end++];
    if (end >= bytes.size() || bytes[end] < 0x40 || bytes[end] > 0x7e) {
      confuse("an unfinished control sequence");
      return bytes.size();
    }
    control(parameters, intermediates, bytes[end]);
    return end + 1;
  }

  // ESC ] ... ended by BEL or ESC backslash. Only the question for the default background (11;?) is
  // expected; it shows nothing.
  std::size_t operatingSystemCommand(const std::string& bytes, std::size_t at) {
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] != '\x07' && bytes[end] != '\x1b') ++end;
    const std::string body = bytes.substr(at + 2, end - at - 2);
    if (end < bytes.size() && bytes[end] == '\x1b') {
      if (end + 1 >= bytes.size() || bytes[end + 1] != '\\') {
        confuse("an unfinished operating system command");
        return end;
      }
      ++end;
    }
    if (end >= bytes.size()) {
      confuse("an unfinished operating system command");
      return bytes.size();
    }
    if (body != "11;?") confuse("operating system command " + body);
    ++questions;
    return end + 1;
  }

  void control(const std::string& parameters, const std::string& intermediates, char final) {
    const bool isPrivate = !parameters.empty() && parameters[0] == '?';
    std::vector<int> numbers;
    std::string digits;
    for (const char c : (isPrivate ? parameters.substr(1) : parameters) + ";") {
      if (c == ';') {
        numbers.push_back(digits.empty() ? 0 : std::stoi(digits));
        digits.clear();
      } else if (c >= '0' && c <= '9') {
        digits += c;
      } else {
        return confuse("parameters " + parameters);
      }
    }
    const auto n = [&](std::size_t k) { return k < numbers.size() && numbers[k] > 0 ? numbers[k] : 1; };
    const std::string sequence = parameters + intermediates + final;
    if (isPrivate && intermediates.empty() && (final == 'h' || final == 'l')) {
      for (const int mode : numbers) privateMode(mode, final == 'h');
    } else if (!intermediates.empty()) {
      if (intermediates != " " || final != 'q') return confuse(sequence);
      cursorShape = numbers[0];
    } else if (isPrivate) {
      confuse(sequence);
    } else if ((final == 'h' || final == 'l') && numbers == std::vector<int>{34}) {
      // the cursor steady or blinking (screen and tmux's very visible cursor)
    } else if (final == 'H') {
      absolute(n(0) - 1, n(1) - 1);
    } else if (final == 'd') {
      relative(n(0) - 1, col_);
    } else if (final == 'G') {
      relative(row_, n(0) - 1);
    } else if (final == 'A' || final == 'B') {
      relative(row_ + (final == 'A' ? -n(0) : n(0)), col_);
    } else if (final == 'C' || final == 'D') {
      relative(row_, col_ + (final == 'D' ? -n(0) : n(0)));
    } else if (final == 'K' && numbers[0] == 0) {
      if (pending_) confuse("a row-end clear while the cursor waits to wrap");
      erase(row_ * options_.cols + col_, (row_ + 1) * options_.cols);
    } else if (final == 'J' && (numbers[0] == 0 || numbers[0] == 2)) {
      // The screen's clear: blanks in the pen's style.
      const int from = numbers[0] == 2 ? 0 : row_ * options_.cols + col_;
      std::fill(cells_.begin() + from, cells_.end(), Cell{" ", style_});
    } else if (final == 'm') {
      attributes(numbers);
    } else if (final == 't') {
      // the window's title kept and given back
    } else if (final == 'c' && parameters.empty()) {
      ++questions;  // the device attributes asked: shows nothing
    } else {
      confuse(sequence);
    }
  }

  void privateMode(int mode, bool on) {
    if (mode == 25) {
      cursorVisible = on;
    } else if (mode == 12) {
      cursorBlinks = on;
    } else if (mode == 7) {
      margins_ = on;
    } else if (mode == 1) {
      // the cursor keys' mode
    } else if (mode == 1049) {
      if (on == alternateScreen) return;
      alternateScreen = on;
      std::swap(cells_, otherCells_);
      if (on) {
        saved_ = {row_, col_};
        cells_.assign(static_cast<std::size_t>(options_.lines * options_.cols), Cell{" ", style_});
      } else {
        absolute(saved_.first, saved_.second);
      }
    } else {
      confuse("private mode " + std::to_string(mode));
    }
  }

  // The row-end clear.
  void erase(int from, int to) {
    Style erased = style_;
    erased.foreground = kErasedForeground;
    erased.bold = true;
    if (!options_.erasesInBackground) erased.background = -1;
    for (int index = from; index < to; ++index) cells_[static_cast<std::size_t>(index)] = Cell{" ", erased};
  }

  void attributes(const std::vector<int>& numbers) {
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const int code = numbers[k];
      if (code == 0) {
        style_ = Style{};
      } else if (code == 1 || code == 22) {
        style_.bold = code == 1;
      } else if (code == 5 || code == 25) {
        style_.blink = code == 5;
      } else if (code == 7 || code == 27) {
        style_.reverse = code == 7;
      } else if ((code == 38 || code == 48) && k + 2 < numbers.size() && numbers[k + 1] == 5) {
        (code == 38 ? style_.foreground : style_.background) = numbers[k + 2];
        k += 2;
      } else if (code >= 30 && code <= 37) {
        style_.foreground = code - 30;
      } else if (code >= 90 && code <= 97) {
        style_.foreground = code - 90 + 8;
      } else if (code >= 40 && code <= 47) {
        style_.background = code - 40;
      } else if (code >= 100 && code <= 107) {
        style_.background = code - 100 + 8;
      } else if (code == 39) {
        style_.foreground = -1;
      } else if (code == 49) {
        style_.background = -1;
      } else {
        confuse("rendition " + std::to_string(code));
      }
    }
  }

  void absolute(int row, int col) {
    row_ = std::clamp(row, 0, options_.lines - 1);
    col_ = std::clamp(col, 0, options_.cols - 1);
    pending_ = false;
  }

  // A motion from where the cursor is: terminals differ on where it lands from a cursor waiting to wrap.
  void relative(int row, int col) {
    if (pending_) confuse("a relative motion while the cursor waits to wrap");
    absolute(row, col);
  }

  void glyph(const std::string& text) {
    if (pending_) {
      pending_ = false;
      col_ = 0;
      lineFeed();
    }
    Cell& cell = cells_[static_cast<std::size_t>(row_ * options_.cols + col_)];
    if (cell.glyph == text) ++rewrites;
    cell = Cell{text, style_};
    if (col_ + 1 < options_.cols) {
      ++col_;
    } else if (!margins_) {
      // stays on the last column
    } else if (options_.waitsAtLastColumn) {
      pending_ = true;
    } else {
      col_ = 0;
      lineFeed();
    }
  }

  // DEC's line-drawing set, as xterm draws it: the lines and corners, the checkerboard and the block.
  static std::string lineDrawingGlyph(char byte) {
    switch (byte) {
      case 'j':
        return "\u2518";
      case 'k':
        return "\u2510";
      case 'l':
        return "\u250c";
      case 'm':
        return "\u2514";
      case 'n':
        return "\u253c";
      case 'q':
        return "\u2500";
      case 't':
        return "\u251c";
      case 'u':
        return "\u2524";
      case 'v':
        return "\u2534";
      case 'w':
        return "\u252c";
      case 'x':
        return "\u2502";
      case 'a':
        return "\u2592";
      case '0':
        return "\u2588";
      default:
        return std::string(1, byte);
    }
  }

  void lineFeed() {
    if (row_ + 1 < options_.lines) {
      ++row_;
      return;
    }
    ++scrolls;
    cells_.erase(cells_.begin(), cells_.begin() + options_.cols);
    cells_.resize(static_cast<std::size_t>(options_.lines * options_.cols), Cell{" ", style_});
  }

  Options options_;
  std::vector<Cell> cells_, otherCells_;  // the screen shown, and the other of the normal and alternate one
  Style style_;
  int row_ = 0, col_ = 0;
  bool pending_ = false;  // the last column written: the next glyph goes to the start of the next row
  bool margins_ = true;
  bool g0LineDrawing_ = false, g1LineDrawing_ = false, shifted_ = false;
  std::pair<int, int> saved_{0, 0};  // the cursor on the normal screen while the alternate one shows
};

}  // namespace testsupport
