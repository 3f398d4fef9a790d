// The ingredient list picker family: the two-column layout, the marker, the key wait, the row writer and the
// order every list screen follows, so each screen supplies only its headings, templates, sums and key
// actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/facade/console.h"

namespace formulator {

// The screen row and column of an entry's marker; the entry's row is printed from there.
struct MarkerCell {
  std::int16_t row = 0;
  std::int16_t column = 0;
  bool operator==(const MarkerCell&) const = default;
};

inline constexpr int kHeaderRow = 3;
inline constexpr int kFirstListRow = 4;
inline constexpr int kQuestionRow = 23;

// Two columns of n entries: entries 1 to h (h = n / 2 rounded down) from row 4 at column 1, the rest from
// row 4 at the right marker column.
class ListLayout {
 public:
  ListLayout(int count, int rightColumn) : count_(count), half_(count / 2), rightColumn_(rightColumn) {}

  int count() const { return count_; }
  int half() const { return half_; }
  int rightColumn() const { return rightColumn_; }
  bool inLeftColumn(int entry) const { return entry <= half_; }
  // The lowest row the list uses (the right column is the longer one).
  int lastRow() const { return count_ - half_ + kFirstListRow - 1; }

  MarkerCell cell(int entry) const;
  // Cells for entries 0 to n; slot 0 stays empty.
  std::vector<MarkerCell> markerCells() const;
  // Where an entry's amount fields stand: its own row, at the amount column of its list column.
  MarkerCell amountCell(int entry, int leftAmountColumn, int rightAmountColumn) const;

  // Row 3: the header at column 1, the same header again from the right marker column, then the line end.
  void writeHeaderLine(con::Console& console, std::string_view header) const;

 private:
  int count_;
  int half_;
  int rightColumn_;
};

// Blanks columns 1 to 70 of a row (71 to 80 keep what they hold), then writes the text from column 1 without
// ending the line; the cursor stays just after the text.
void writeRowText(con::Console& console, int row, std::string_view text);

// What a key asks of a list screen: the marker moved (Up and Down one entry, wrapping round the list; Left
// and Right half the list across, to the other column), the selected entry's amount stepped ("+" or "-"), its
// questions asked (X, x, space, Enter, F1) or the screen left (Esc).
enum class Move { Up, Down, HalfLeft, HalfRight };
enum class Step { Plus, Minus };
struct Ask {
  bool operator==(const Ask&) const = default;
};
struct Leave {
  bool operator==(const Leave&) const = default;
};
using PickAction = std::variant<Move, Step, Ask, Leave>;

// The action a key asks for, or nothing for a key the list screens ignore.
std::optional<PickAction> pickActionOf(con::Key key);

// The entry the marker moves to from `entry` in a list of `count`.
int movedEntry(Move move, int entry, int count);

// The key that ended a pick and the entry the marker stood on.
struct Pick {
  con::Key key;
  int entry = 0;
};

// Lets the user move the blinking marker over entries 1 to count, from `entry`, until a key that asks for
// more than a move; no marker stays visible.
Pick pickEntry(con::Console& console, const std::vector<MarkerCell>& cells, int count, int entry);

// The fixed look of one list screen.
struct ListScreenShape {
  std::string_view heading1;
  std::string_view heading2;
  std::string_view columnHeader;  // printed twice on row 3
  std::string_view rowTemplate;   // one entry's line; begins with three spaces for the marker
  std::string_view amountTemplate;
  int rightColumn = 0;  // R: the right column's marker column
  int leftAmountColumn = 0;
  int rightAmountColumn = 0;
};

// What differs from one list screen to the next. The screen owns its amount tables (created at zero with the
// screen) and its sums.
class ListScreen {
 public:
  virtual ~ListScreen() = default;
  virtual const ListScreenShape& shape() const = 0;
  virtual int count() const = 0;
  // The values for the entry's line through the row template.
  virtual std::vector<con::UsingValue> rowValues(int entry) const = 0;
  // The values for the entry's amount fields, or nothing when the entry has none to rewrite.
  virtual std::optional<std::vector<con::UsingValue>> amountValues(int entry) const = 0;
  // Computes the sums from all amounts and writes the status lines.
  virtual void showStatus(con::Console& console, const ListLayout& layout) = 0;
  // "+" (up) or "-" on the selected entry.
  virtual void stepAmount(int entry, bool up) = 0;
  // Asks the entry's questions on the question row (see clearQuestionRow).
  virtual void askAmount(con::Console& console, int entry) = 0;
};

// Blanks the question row and puts the cursor at its column 1, where a question is then asked.
void clearQuestionRow(con::Console& console);

// Clears the screen and draws the headings, the column header and every entry with its current amounts;
// also how a screen puts itself back after a question scrolled the text window.
void drawListScreen(con::Console& console, const ListScreen& screen, const ListLayout& layout);

// Runs one list screen from its first drawing until the user leaves it, which leaves "Writing recipe to print
// file" on the question row while the caller saves what the screen made.
void runListScreen(con::Console& console, ListScreen& screen);
// The screen's end after the save: "press any key to continue", and the key.
void waitToContinue(con::Console& console);

}  // namespace formulator
