// The cheapest motion of the cursor from one cell to another among the terminal's own strings: cup,
// vpa/hpa, cr, cud1, cuu1/ri, cub1, or writing through the cells on the way. Each motion string is
// formatted once a run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// A way of moving the cursor, weighed without its bytes: the absolute move alone, or a way down or up
// (none on the same row), a carriage return where taken, then a way along the row. Cells [from, to) of
// `row` are written through on the way, in the pen's style. `CursorMotion::append` writes its bytes.
struct Motion {
  enum class Vertical : std::uint8_t { None, RowTo, Steps };
  enum class Along : std::uint8_t { None, ColumnTo, Left, Through };
  std::size_t length = 0;  // its bytes
  int row = -1, from = 0, to = 0;
  bool absolute = false, viaReturn = false;
  Vertical vertical = Vertical::None;
  Along along = Along::None;
  CursorPlace origin, target;
  std::size_t size() const { return length; }
};

class CursorMotion {
 public:
  explicit CursorMotion(const TerminalStrings& strings);

  // The shortest way from `from` to `to`; `passable` (when given) says which cells may be written through.
  Motion cheapest(CursorPlace from, CursorPlace to, const PassableCells* passable) const;
  // Up to this many cells along a row, writing through is weighed first.
  static constexpr int kShortGap = 4;
  // Whether writing through `length` bytes along the cursor's row to `to` is shorter than both absolute
  // ways there: then it is the cheapest way, as `cheapest` would find.
  bool throughIsShortest(CursorPlace to, std::size_t length) const;
  // The bytes of `motion`, with the `passable` it was weighed with (the cells unchanged since).
  void append(std::string& out, const Motion& motion, const PassableCells* passable) const;

 private:
  // A way along a row and its length; `kNoWay` where there is none.
  static constexpr Motion::Along kNoWay = static_cast<Motion::Along>(0xff);
  struct AlongWay {
    Motion::Along along;
    std::size_t length;
  };
  AlongWay alongRow(int fromCol, int row, int col, const PassableCells* passable, std::size_t within) const;
  static int cursorToEntry(int row, int col);
  static int rowToEntry(int row);
  static int columnToEntry(int col);
  std::size_t cursorToLength(int row, int col) const;
  std::size_t rowToLength(int row) const;
  std::size_t columnToLength(int col) const;
  void appendCursorTo(std::string& out, int row, int col) const;
  void appendRowTo(std::string& out, int row) const;
  void appendColumnTo(std::string& out, int col) const;

  std::function<std::string(int, int)> makeCursorTo_;
  std::function<std::string(int)> makeRowTo_, makeColumnTo_;
  std::string carriageReturn_, down_, up_, left_;
  std::size_t cursorToShortest_, columnToShortest_;

  // The absolute motions formatted so far: formatting one from the terminal's description costs more than
  // the rest of weighing a jump. One entry per motion (cup to each cell of the model, then vpa to each row,
  // then hpa to each column), saying where its text is in `formatted_`; a length of 0: not formatted yet.
  struct Formatted {
    std::uint16_t start = 0;
    std::uint8_t length = 0;
  };
  mutable std::vector<Formatted> table_;
  mutable std::string formatted_;
  // The entry's text, formatted the first time; nothing where it is not kept in the table (then `made`
  // holds it).
  template <class Make>
  std::optional<std::string_view> formattedOnce(int entry, const Make& make, std::string& made) const;
  template <class Make>
  std::size_t lengthOf(int entry, const Make& make) const;
  template <class Make>
  void appendOf(std::string& out, int entry, const Make& make) const;
};

}  // namespace con::term
