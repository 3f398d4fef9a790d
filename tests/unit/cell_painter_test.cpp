// The cell painter's bytes played on a small emulated terminal: the terminal ends up showing the model
// exactly, after many random changes, and small changes stay small.
#include "console/terminal/cell_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/core/cp437.h"

namespace con::term {
namespace {

// ESC and [ open a control sequence; the body brings its parameters and final letter.
std::string csi(const std::string& body) {
  return "\x1b[" + body;
}

// The strings of a 256-colour terminal with automatic margins that wait at the last column.
PaintStrings xtermStrings(bool colours) {
  // The painter counts rows and columns from 0 while the sequences count from 1, hence the + 1 in
  // each move.
  PaintStrings s;
  s.cursorTo = [](int row, int col) {
    return csi(std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  };
  s.rowTo = [](int row) { return csi(std::to_string(row + 1) + "d"); };
  s.columnTo = [](int col) { return csi(std::to_string(col + 1) + "G"); };
  s.left = "\b";
  // Without colours the two functions stay empty, so a monochrome painter has only bold, blink and
  // reverse to work with.
  if (colours) {
    s.foreground = [](int colour) { return csi("38;5;" + std::to_string(colour) + "m"); };
    s.background = [](int colour) { return csi("48;5;" + std::to_string(colour) + "m"); };
  }
  s.defaultColours = csi("39;49m");
  // The 0x0f after the attribute reset selects the normal character set; the emulator accepts it
  // and changes nothing.
  s.reset = csi("m") + "\x0f";
  s.bold = csi("1m");
  s.blink = csi("5m");
  s.reverse = csi("7m");
  s.clear = csi("H") + csi("2J");
  return s;
}

// Just enough of a terminal to play those strings. Anything it does not expect (a move relative to a cursor
// waiting to wrap, an unknown sequence) makes it `confused`.
class EmulatedTerminal {
 public:
  struct Shown {
    std::string glyph = " ";
    CellStyle style;
    bool operator==(const Shown&) const = default;
  };

  EmulatedTerminal(int lines, int cols, bool waitsAtLastColumn)
      : lines_(lines), cols_(cols), waits_(waitsAtLastColumn), cells_(lines * cols) {}

  // Takes the bytes one sequence, control or character at a time. Escape, backspace and 0x0f have
  // to be tested before the general check below 32, which treats any other control byte as an
  // error, line feeds and carriage returns included.
  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const unsigned char ch = static_cast<unsigned char>(bytes[i]);
      if (ch == 0x1b) {
        i = sequence(bytes, i);
      } else if (ch == '\b') {
        relative(col_ - 1);
        ++i;
      } else if (ch == 0x0f) {
        ++i;  // back to the normal character set
      } else if (ch < 32) {
        confused = true;
        ++i;
      } else {
        // The first byte of a UTF-8 character tells its length: below 0x80 one byte, below 0xe0
        // two, below 0xf0 three, else four. A character fills one cell whatever its byte count.
        const std::size_t length = ch < 0x80 ? 1 : ch < 0xe0 ? 2 : ch < 0xf0 ? 3 : 4;
        glyph(bytes.substr(i, length));
        i += length;
      }
    }
  }

  const Shown& at(int row, int col) const { return cells_[row * cols_ + col]; }
  int row() const { return row_; }
  int col() const { return col_; }
  // Stays set once set, so a single bad byte anywhere in a run still shows at the next comparison.
  bool confused = false;
  int scrolls = 0;

 private:
  std::size_t sequence(const std::string& bytes, std::size_t at) {
    // Starts after the [ because that byte itself lies in the range of final letters and would end
    // the sequence at once.
    std::size_t end = at + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[' || end >= bytes.size()) {
      confused = true;
      // Returning the full length ends play(): after a broken or cut-off sequence the rest cannot
      // be read reliably.
      return bytes.size();
    }
    const std::string body = bytes.substr(at + 2, end - at - 2);
    const char final = bytes[end];
    std::vector<int> numbers;
    const bool isPrivate = !body.empty() && body[0] == '?';
    std::string digits;
    // The added ; closes the last number, so "5;12" gives 5 and 12. An empty body gives a single
    // 0, which is why numbers[0] exists below and why a bare "m" is a reset.
    for (char c : (isPrivate ? body.substr(1) : body) + ";") {
      if (c == ';') {
        numbers.push_back(digits.empty() ? 0 : std::stoi(digits));
        digits.clear();
      } else {
        digits += c;
      }
    }
    // A position that is absent or 0 counts as 1, so a bare "H" goes to the top left corner.
    auto n = [&](std::size_t k) { return k < numbers.size() && numbers[k] > 0 ? numbers[k] : 1; };
    if (isPrivate && numbers[0] == 7 && (final == 'l' || final == 'h')) {
      margins_ = final == 'h';
    } else if (final == 'H') {
      absolute(n(0) - 1, n(1) - 1);
    } else if (final == 'd') {
      // Checked before absolute(), which clears the waiting state. The row move keeps the column,
      // and that column is uncertain while the cursor waits to wrap.
      if (pending_) confused = true;
      absolute(n(0) - 1, col_);
    } else if (final == 'G') {
      relative(n(0) - 1);
    } else if (final == 'J' && numbers[0] == 2) {
      // Blanks take the current style, so a clear sent before the attributes are reset leaves
      // visible traces that difference() finds. The cursor stays where it is.
      for (Shown& cell : cells_) cell = Shown{" ", style_};
    } else if (final == 'm') {
      attributes(numbers);
    } else {
      confused = true;
    }
    return end + 1;
  }

  void attributes(const std::vector<int>& numbers) {
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const int code = numbers[k];
      if (code == 0) {
        style_ = CellStyle{};
      } else if (code == 1) {
        style_.bold = true;
      } else if (code == 5) {
        style_.blink = true;
      } else if (code == 7) {
        style_.reverse = true;
      } else if ((code == 38 || code == 48) && k + 2 < numbers.size() && numbers[k + 1] == 5) {
        (code == 38 ? style_.foreground : style_.background) = numbers[k + 2];
        // Steps over the 5 and the colour number. Read as codes of their own, 38;5;7 would also
        // switch on blink and reverse.
        k += 2;
      } else if (code == 39) {
        style_.foreground = -1;
      } else if (code == 49) {
        style_.background = -1;
      } else {
        confused = true;
      }
    }
  }

  void absolute(int row, int col) {
    row_ = std::clamp(row, 0, lines_ - 1);
    col_ = std::clamp(col, 0, cols_ - 1);
    // A move ends the wait, so the next character goes to the new place and does not wrap.
    pending_ = false;
  }

  void relative(int col) {
    if (pending_) confused = true;  // terminals differ on where this lands
    absolute(row_, col);
  }

  void glyph(const std::string& text) {
    // The wrap put off at the last column happens now, before the character is placed, and scrolls
    // if the cursor is on the bottom line.
    if (pending_) {
      pending_ = false;
      col_ = 0;
      lineFeed();
    }
    cells_[row_ * cols_ + col_] = Shown{text, style_};
    if (col_ + 1 < cols_) {
      ++col_;
    } else if (!margins_) {
      // stays on the last column
    } else if (waits_) {
      pending_ = true;
    } else {
      // A terminal that does not wait wraps as soon as the last column is filled, so writing the
      // bottom right corner scrolls the screen unless margins are off.
      col_ = 0;
      lineFeed();
    }
  }

  void lineFeed() {
    if (row_ + 1 < lines_) {
      ++row_;
      return;
    }
    ++scrolls;
    // Drops the top line and adds a blank one at the bottom in the current style; the cursor's row
    // does not change.
    cells_.erase(cells_.begin(), cells_.begin() + cols_);
    cells_.resize(lines_ * cols_, Shown{" ", style_});
  }

  int lines_, cols_;
  bool waits_;
  std::vector<Shown> cells_;
  CellStyle style_;
  int row_ = 0, col_ = 0;
  // The last column has been written and the wrap is still due; col_ stays on that column
  // meanwhile.
  bool pending_ = false;
  bool margins_ = true;
};

std::string glyphOf(std::uint8_t code) {
  std::string text;
  appendUtf8(text, cp437ToUnicode(code));
  return text;
}

// Where the terminal and the model part, or "" when the terminal shows the model exactly.
std::string difference(const EmulatedTerminal& terminal, const Screen& model, ColourDepth depth) {
  // Comes first, since the cells mean little once the terminal has lost track.
  if (terminal.confused) return "the terminal was sent something it could not follow";
  // The model counts from 1 and the terminal from 0. Only the model's area is compared, so what a
  // larger terminal holds outside it goes unchecked.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = model.at(row, col);
      const EmulatedTerminal::Shown wanted{glyphOf(cell.ch), styleOf(cell, depth)};
      if (terminal.at(row - 1, col - 1) != wanted) {
        return "cell " + std::to_string(row) + "," + std::to_string(col) + " differs";
      }
    }
  }
  if (terminal.row() != model.row() - 1 || terminal.col() != model.visibleCol() - 1)
    return "cursor misplaced";
  return {};
}

// Paints first and moves the cursor second, in two statements, because the move starts from
// wherever painting left the cursor. A null shown means that nothing is known of the screen.
std::string update(CellPainter& painter, const Screen* shown, const Screen& model) {
  std::string bytes = painter.paint(shown, model);
  return bytes + painter.moveTo(model.row() - 1, model.visibleCol() - 1);
}

TEST(CellPainter, RandomChangesLeaveTheTerminalShowingTheModel) {
  struct Case {
    const char* name;
    ColourDepth depth;
    int lines, cols;
    bool waitsAtLastColumn;
  };
  const Case cases[] = {
      {"256 colours, 80 x 25", ColourDepth::Colours256, 25, 80, true},
      {"256 colours, larger terminal", ColourDepth::Colours256, 30, 100, true},
      {"monochrome, 80 x 25", ColourDepth::Monochrome, 25, 80, true},
      {"corner scrolls unless margins are off", ColourDepth::Colours256, 25, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintStrings strings = xtermStrings(c.depth != ColourDepth::Monochrome);
    if (!c.waitsAtLastColumn) {
      // This terminal scrolls when its corner is filled, so the painter gets strings to turn
      // margins off and on again around it.
      strings.cornerScrolls = true;
      strings.marginsOff = csi("?7l");
      strings.marginsOn = csi("?7h");
    }
    CellPainter painter(std::move(strings), c.depth);
    painter.setSize(c.lines, c.cols);
    EmulatedTerminal terminal(c.lines, c.cols, c.waitsAtLastColumn);
    std::mt19937 random(20261220);
    // The remainder is used because the standard fixes the numbers of mt19937 but not those of its
    // distributions. With the fixed seed, a failing round can be met again.
    auto pick = [&](int below) { return static_cast<int>(random() % below); };

    Screen model;
    terminal.play(update(painter, nullptr, model));
    ASSERT_EQ(difference(terminal, model, c.depth), "");
    for (int round = 0; round < 300; ++round) {
      // Copied before the changes: the painter needs what the terminal shows now beside what it
      // should show next.
      const Screen shown = model;
      // Every tenth round changes up to 400 cells, the others one to six, so both long runs and
      // scattered cells are painted.
      const int changes = round % 10 == 0 ? 400 : 1 + pick(6);
      for (int k = 0; k < changes; ++k) {
        // Now and then the corners and the last column, where the cursor waits to wrap.
        const int row = round % 7 == 0 ? (k % 2 ? 1 : Screen::kRows) : 1 + pick(Screen::kRows);
        const int col = round % 5 == 0 ? Screen::kCols : 1 + pick(Screen::kCols);
        Cell& cell = model.at(row, col);
        cell.ch = static_cast<std::uint8_t>(pick(256));
        cell.fg = static_cast<std::uint8_t>(pick(16));
        cell.bg = static_cast<std::uint8_t>(pick(8));
        cell.blink = pick(3) == 0;
      }
      model.moveCursor(1 + pick(Screen::kRows), 1 + pick(Screen::kCols));
      terminal.play(update(painter, &shown, model));
      ASSERT_EQ(difference(terminal, model, c.depth), "") << "round " << round;
    }
    // Cells may match again after a scroll if they are repainted later; the counter shows that
    // none happened.
    EXPECT_EQ(terminal.scrolls, 0);
    // Someone else wrote meanwhile: the painter starts from nothing it assumed.
    terminal.play(painter.resetAttributes() + csi("1;1H") + csi("5m"));
    // The foreign bytes moved the cursor and left blink on. Forgetting drops what the painter
    // remembers of both, while shown still vouches for the cells; otherwise the Q could land
    // elsewhere or blink.
    painter.forget();
    const Screen shown = model;
    model.at(3, 3).ch = 'Q';
    terminal.play(update(painter, &shown, model));
    EXPECT_EQ(difference(terminal, model, c.depth), "");
  }
}

// A list with a marker, as the ingredient screens show it, and a question being answered below it.
Screen pickerScreen(int markerRow) {
  Screen screen;
  screen.setForeground(14);
  for (int row = 3; row <= 20; ++row) {
    screen.moveCursor(row, 3);
    screen.writeText("Pale malt " + std::to_string(row));
  }
  // Written straight into the cell, so the marker has its own background and blink and the pen and
  // cursor used for the list are untouched.
  Cell& marker = screen.at(markerRow, 1);
  marker.ch = 'X';
  marker.bg = 6;
  marker.blink = true;
  screen.moveCursor(markerRow, 2);
  return screen;
}

TEST(CellPainter, SmallChangesCostFewBytes) {
  CellPainter painter(xtermStrings(true), ColourDepth::Colours256);
  const Screen first = pickerScreen(5);
  // The bytes are not needed, but the call is: it leaves the painter knowing the cursor and
  // attributes from which the next updates are counted.
  update(painter, nullptr, first);
  EXPECT_EQ(update(painter, &first, first), "") << "an unchanged screen costs nothing";

  const Screen down = pickerScreen(6);
  const std::string move = update(painter, &first, down);
  // Only two cells differ, the old marker and the new one. The limit leaves room for moves and
  // attributes but not for repainting the list.
  EXPECT_LE(move.size(), 60u) << "the marker moved down";
  const Screen up = pickerScreen(5);
  const std::string back = update(painter, &down, up);
  EXPECT_LE(back.size(), 60u) << "the marker moved up";

  Screen asking = up;
  asking.moveCursor(23, 1);
  asking.writeText("How many pounds of Pale malt? ");
  // Brings the painter to the finished question, so that the count below covers the typed
  // character alone.
  update(painter, &up, asking);
  Screen typed = asking;
  typed.writeText("1");
  EXPECT_LE(update(painter, &asking, typed).size(), 30u) << "a typed character";
}

}  // namespace
}  // namespace con::term
