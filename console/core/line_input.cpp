// The prompted line editor, and the splitting and conversion of the typed line.
#include "console/core/line_input.h"

#include <algorithm>

#include "console/core/keys.h"

namespace con {

// Turns what the user types at a prompt into one stored text, quantity or whole number. runRequest
// writes the question, has a fresh LineEditor collect the keys, and passes the finished line to a
// conversion, asking again until the result is Stored. The editor keeps the line as a string and,
// beside it, the screen place of each cell that line has used, so an edit can be redrawn across
// wrapped rows. Those places stay right only while followScroll runs after each newly written cell
// and before its place is recorded.
LineFit convertText(std::string_view line, std::string& text) {
  std::size_t i = skipBlanks(line, 0);
  std::string item;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    const std::size_t stop = close == std::string_view::npos ? line.size() : close;
    item = std::string(line.substr(i + 1, stop - i - 1));
    // Without a closing quote the text runs to the end of the line. With one, only blanks may
    // follow: "a,b" in quotes stores a,b, but anything after the closing quote leads to Redo.
    i = skipBlanks(line, close == std::string_view::npos ? line.size() : close + 1);
  } else {
    const std::size_t comma = std::min(line.find(',', i), line.size());
    item = std::string(line.substr(i, comma - i));
    while (!item.empty() && item.back() == ' ') item.pop_back();
    // Stops on the comma, so an unquoted a,b leaves i short of the end and is refused as more than
    // one item.
    i = comma;
  }
  if (i < line.size()) return LineFit::Redo;
  text = std::move(item);
  return LineFit::Stored;
}

namespace {
// The number item of a line, or Redo when anything but blanks follows it. An empty line reads as 0.
LineFit numberItem(std::string_view line, double& value) {
  const std::size_t start = skipBlanks(line, 0);
  const NumberRead read = readNumber(line.substr(start));
  // Text that is no number consumes nothing, so abc is refused here, as is 12abc, where reading
  // stops after the 2.
  if (skipBlanks(line, start + read.consumed) < line.size()) return LineFit::Redo;
  value = read.value == 0 ? 0.0 : read.value;  // no negative zero
  return LineFit::Stored;
}
}  // namespace

LineFit convertQuantity(std::string_view line, float& quantity) {
  double value = 0;
  if (numberItem(line, value) != LineFit::Stored) return LineFit::Redo;
  const std::optional<float> stored = toQuantity(value);
  if (!stored) return LineFit::Overflow;
  quantity = *stored;
  return LineFit::Stored;
}

LineFit convertWhole(std::string_view line, std::int16_t& whole) {
  double value = 0;
  if (numberItem(line, value) != LineFit::Stored) return LineFit::Redo;
  // Syntax was settled first, so 99999x is Redo while 99999 is Overflow. Rounding comes before the
  // bounds: 32767.4 fits, 32767.5 goes to the even 32768 and overflows.
  const std::optional<std::int16_t> stored = toWhole(value);
  if (!stored) return LineFit::Overflow;
  whole = *stored;
  return LineFit::Stored;
}

// --- The line editor ---

namespace {
// Letters and digits make words for Ctrl+Left and Ctrl+Right; code page 437's upper half counts as letters.
bool isWordChar(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

// Restores the cursor's visibility and shape when editing ends, however it ends.
class CursorDuringEdit {
 public:
  explicit CursorDuringEdit(Screen& screen) : screen_(screen), wasVisible_(screen.cursorVisible()) {
    screen_.setCursorVisible(true);
    screen_.setInsertCursor(false);
  }
  ~CursorDuringEdit() {
    screen_.setCursorVisible(wasVisible_);
    screen_.setInsertCursor(false);
  }
  CursorDuringEdit(const CursorDuringEdit&) = delete;
  CursorDuringEdit& operator=(const CursorDuringEdit&) = delete;

 private:
  Screen& screen_;
  bool wasVisible_;
};
}  // namespace

LineEditor::LineEditor(Screen& screen, KeySource& keys)
    : screen_(screen), keys_(keys), end_{screen.row(), screen.col()}, scrollsSeen_(screen.scrollCount()) {}

std::string LineEditor::edit() {
  CursorDuringEdit cursor(screen_);
  while (handle(keys_.waitKey())) {
  }
  // Enter may come in mid-line, so the cursor first goes to the end; otherwise the newline could
  // land on a row the line still occupies.
  moveTo(line_.size());
  screen_.newline();
  return line_;
}

bool LineEditor::handle(Key key) {
  if (const auto scan = key.scan()) {
    switch (*scan) {
      case keys::kLeft:
        if (cursor_ > 0) moveTo(cursor_ - 1);
        break;
      case keys::kRight:
        moveTo(std::min(cursor_ + 1, line_.size()));
        break;
      case keys::kCtrlLeft: {
        // Skips back over separators, then over the word before them: in "ab, cd" the cursor goes
        // from 6 to 4, then to 0.
        std::size_t i = cursor_;
        while (i > 0 && !isWordChar(line_[i - 1])) --i;
        while (i > 0 && isWordChar(line_[i - 1])) --i;
        moveTo(i);
        break;
      }
      case keys::kCtrlRight: {
        std::size_t i = cursor_;
        while (i < line_.size() && isWordChar(line_[i])) ++i;
        while (i < line_.size() && !isWordChar(line_[i])) ++i;
        moveTo(i);
        break;
      }
      case keys::kHome:
        moveTo(0);
        break;
      case keys::kEnd:
        moveTo(line_.size());
        break;
      case keys::kCtrlEnd:
        setInsert(false);
        line_.resize(cursor_);
        // The cells past the cut are still in cells_, so this redraw blanks them.
        show(cursor_);
        break;
      case keys::kDelete:
        if (cursor_ < line_.size()) {
          line_.erase(cursor_, 1);
          show(cursor_);
        }
        break;
      case keys::kInsert:
        setInsert(!insert_);
        break;
      case keys::kUp:
      case keys::kDown:
        keys_.bell();
        break;
      default:
        break;  // function keys and the other keys without a character do nothing
    }
    return true;
  }
  const std::uint8_t ch = key.character().value_or(0);
  switch (ch) {
    case 13:
      setInsert(false);
      return false;
    case 8:
      if (cursor_ > 0) {
        line_.erase(--cursor_, 1);
        show(cursor_);
      }
      break;
    case 9:
      do {
        // An accepted character raises this sum by 1 when overwriting and by 2 when the line
        // grows, so an unchanged sum means refusal. Stops count from the line's start, not the
        // screen's edge: 3 goes to 8, and 8 to 16. Appending from 248 ends at 255 with a bell.
        const std::size_t before = line_.size() + cursor_;
        type(' ');
        if (line_.size() + cursor_ == before) break;  // refused: the line is full
      } while (cursor_ % 8 != 0);
      break;
    case 27:
      setInsert(false);
      line_.clear();
      cursor_ = 0;
      show(0);
      break;
    default:
      if (ch >= 32) type(ch);  // other control characters are not text
      break;
  }
  return true;
}

void LineEditor::type(std::uint8_t ch) {
  // Overwriting does not lengthen the line, so it still works when the line is full. At the end
  // there is nothing to overwrite, and the character is appended in either mode.
  const bool grows = insert_ || cursor_ == line_.size();
  if (grows && line_.size() >= kMaxLineLength) {
    keys_.bell();
    return;
  }
  if (grows) {
    line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(cursor_), static_cast<char>(ch));
  } else {
    line_[cursor_] = static_cast<char>(ch);
  }
  ++cursor_;
  show(cursor_ - 1);
}

void LineEditor::moveTo(std::size_t index) {
  setInsert(false);
  cursor_ = index;
  placeCursor();
}

void LineEditor::show(std::size_t from) {
  for (std::size_t i = from; i < line_.size(); ++i) showCell(i, static_cast<std::uint8_t>(line_[i]));
  // cells_ never shrinks, so cells left over from a longer line are overwritten with spaces. Going
  // upwards from an index within cells_ also ensures that a new cell is exactly the next one to
  // append.
  for (std::size_t i = std::max(from, line_.size()); i < cells_.size(); ++i) showCell(i, ' ');
  placeCursor();
}

// A cell the line has used before is rewritten where it stands; a new one is written after the last, by the
// character rule, which may scroll the window and so move every cell written before.
void LineEditor::showCell(std::size_t index, std::uint8_t ch) {
  if (index < cells_.size()) {
    const Place at = cells_[index];
    if (at.row == 0) return;
    screen_.moveCursor(at.row, at.col);
    screen_.putChar(ch);
    return;
  }
  screen_.moveCursor(end_.row, end_.col);
  screen_.putChar(ch);
  // Older cells must shift before the new one is added: its place is read after the scroll and is
  // already correct.
  followScroll();
  cells_.push_back({screen_.row(), screen_.col() - 1});
  end_ = {screen_.row(), screen_.col()};
}

void LineEditor::followScroll() {
  const std::uint64_t scrolls = screen_.scrollCount();
  // Capped before narrowing to int; a full window of scrolling already pushes out every scrolling
  // row.
  const auto moved = static_cast<int>(std::min<std::uint64_t>(scrolls - scrollsSeen_, Screen::kWindowRows));
  scrollsSeen_ = scrolls;
  if (moved == 0) return;
  for (auto& cell : cells_) {
    if (cell.row == 0 || cell.row > Screen::kWindowRows) continue;  // row 25 never scrolls
    // After a scroll of 2, row 5 becomes 3, while rows 1 and 2 become 0 and are no longer drawn.
    cell.row = cell.row > moved ? cell.row - moved : 0;
  }
}

LineEditor::Place LineEditor::placeOf(std::size_t index) const {
  return index < cells_.size() ? cells_[index] : end_;
}

void LineEditor::placeCursor() {
  const Place at = placeOf(cursor_);
  // When the cursor's cell has scrolled off, the cursor shows on row 1 in the same column, while
  // cursor_ keeps its real index.
  screen_.moveCursor(at.row == 0 ? 1 : at.row, at.col);
}

void LineEditor::setInsert(bool on) {
  insert_ = on;
  screen_.setInsertCursor(on);
}

// --- A whole request ---

PromptOutcome runRequest(Screen& screen, KeySource& keys, std::string_view prompt,
                         const std::function<LineFit(const std::string&)>& convert) {
  // Taken once, outside the loop, so scrolling caused by refused answers and their messages counts
  // too.
  const std::uint64_t scrollsBefore = screen.scrollCount();
  for (;;) {
    screen.writeText(prompt);
    screen.writeText("? ");
    const std::string line = LineEditor(screen, keys).edit();
    const LineFit fit = convert(line);
    if (fit == LineFit::Stored) return PromptOutcome{screen.scrollCount() != scrollsBefore};
    if (fit == LineFit::Overflow) {
      // edit() has already moved to a new row, so this leaves an empty row before the message.
      // Overflow then continues into the same re-prompt as Redo.
      screen.newline();
      screen.writeText("Overflow");
    }
    screen.newline();
    screen.writeText("Redo from start");
    screen.newline();
  }
}

}  // namespace con
