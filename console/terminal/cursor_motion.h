// The cheapest motion of the cursor from one cell to another among the terminal's own strings: cup,
// vpa/hpa, cr, cud1, cuu1/ri, cub1, or writing through the cells on the way. Each motion string is
// formatted once a run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/terminal_strings.h"

namespace con::term {

// Where the cursor is; -1 where it is not known (also just after the terminal's last column, where the
// cursor waits to wrap and terminals differ on what a motion does).
struct CursorPlace {
  int row = -1, col = -1;
  bool known() const { return row >= 0 && col >= 0; }
  bool operator==(const CursorPlace&) const = default;
};

// The cells a motion may pass over by writing them again.
class PassableCells {
 public:
  // The glyph that, written at `row`, `col` in the pen's style, leaves the cell looking as it should (its
  // UTF-8 form is what is written); nothing where writing it would change what the cell shows.
  virtual std::optional<char32_t> glyphToPass(int row, int col) const = 0;

 protected:
  ~PassableCells() = default;
};

// Bytes that move the cursor; cells [from, to) of `row` written through on the way, in the pen's style.
struct Motion {
  std::string bytes;
  int row = -1, from = 0, to = 0;
  std::size_t size() const { return bytes.size(); }
};

class CursorMotion {
 public:
  explicit CursorMotion(const TerminalStrings& strings);

  // The shortest bytes from `from` to `to`; `passable` (when given) says which cells may be written through.
  Motion cheapest(CursorPlace from, CursorPlace to, const PassableCells* passable) const;

 private:
  std::optional<Motion> alongRow(int fromCol, int row, int col, const PassableCells* passable,
                                 std::size_t within) const;
  std::string cursorTo(int row, int col) const;
  std::string rowTo(int row) const;
  std::string columnTo(int col) const;

  std::function<std::string(int, int)> makeCursorTo_;
  std::function<std::string(int)> makeRowTo_, makeColumnTo_;
  std::string carriageReturn_, down_, up_, left_;

  // The absolute motions formatted so far: formatting one from the terminal's description costs more than
  // the rest of weighing a jump. One entry per motion (cup to each cell of the model, then vpa to each row,
  // then hpa to each column), saying where its text is in `formatted_`; a length of 0: not formatted yet.
  struct Formatted {
    std::uint16_t start = 0;
    std::uint8_t length = 0;
  };
  mutable std::vector<Formatted> table_;
  mutable std::string formatted_;
  template <class Make>
  std::string formattedOnce(int entry, const Make& make) const;
};

}  // namespace con::term
