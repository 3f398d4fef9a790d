// The one path from the screen model to the terminal: the frame writer keeps what the terminal shows and
// turns each change of the model into the fewest bytes it finds among the terminal's own strings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/core/screen.h"
#include "console/terminal/cursor_motion.h"
#include "console/terminal/palette.h"
#include "console/terminal/sgr.h"
#include "console/terminal/terminal_strings.h"

namespace con::term {

// A cell as the terminal shows it (or should): its glyph and style.
struct StyledGlyph {
  char32_t glyph = U' ';
  CellStyle style;  // after a clear: the terminal's own colours (-1)
  bool operator==(const StyledGlyph&) const = default;
};

// The pen's style, the cursor's place and the character set as the terminal has them while an update is
// written.
struct TerminalState {
  PenStyle pen;
  CursorPlace cursor;
  CharacterSet set = CharacterSet::Normal;
};

class FrameWriter {
 public:
  FrameWriter(TerminalStrings strings, ColourDepth depth);
  ~FrameWriter();
  FrameWriter(FrameWriter&&) noexcept;
  FrameWriter& operator=(FrameWriter&&) noexcept;

  // The terminal's size; the model is drawn at its top left.
  void setSize(int lines, int cols);
  // The bytes that bring the terminal from what it shows to `model`: "" when it shows the model already.
  // They stay the writer's, valid until its next update or redraw.
  const std::string& update(const Screen& model);
  // What the terminal shows is not known any more (a resize, a suspend, another writer): the next update
  // clears it and draws every cell.
  void invalidate();
  // Whether an update has given the writer a model.
  bool holdsFrame() const { return holdsFrame_; }
  // The last model updated to drawn again whole on a terminal that shows nothing known (after a resize or a
  // suspend): as `invalidate` and an update to that model.
  const std::string& redraw();
  // The terminal's own attributes, colours and cursor back, before it is handed to someone else; the next
  // update draws everything again.
  std::string release();

 private:
  struct Frame;
  // One way of drawing an update, and the state it leaves the terminal in.
  struct Drawing {
    std::string bytes;
    TerminalState after;
  };
  class Canvas;
  class Painter;

  const std::vector<int>& refreshFrame(const Screen& model);
  void refreshRow(const Screen& model, int row);
  void findBlankTail(int row);
  CellStyle commonStyle() const;
  void changedCells(const std::vector<int>& rows, bool wholeRows);
  const Drawing& cheapestDrawing(const TerminalState& start, const std::vector<int>& changed,
                                 const Frame& frame, bool fromBlank);
  std::size_t candidateOrders(const TerminalState& start, const std::vector<int>& changed, const Frame& frame,
                              const CellStyle* common);
  // The changed cells of one style, in reading order; blanks whose ink does not show are grouped by what
  // shows of them. Complete here, as the writer keeps a vector of them.
  struct StyleGroup {
    CellStyle style;
    bool inkUnseen = false;
    std::vector<int> cells;  // at most a large change's (kLargeChange) worth kept between updates
  };
  void styleGroups(const std::vector<int>& changed, const Frame& frame);
  void byStyle(std::vector<int>& order, std::size_t cells, PenStyle pen, const CellStyle* last);
  std::string cursorModeChange(const Frame& frame);
  const std::string& draw(const std::vector<int>& rows);
  bool hasCursorShape() const { return static_cast<bool>(strings_.cursorShape); }

  TerminalStrings strings_;
  ColourDepth depth_;
  Sgr sgr_;
  CursorMotion motion_;
  int lines_ = Screen::kRows, cols_ = Screen::kCols;
  bool shownValid_ = false;
  std::vector<StyledGlyph> shown_;  // the model's cells as the terminal shows them, when `shownValid_`
  TerminalState state_;             // as the last update left the terminal
  // The model as the terminal should show it, kept from update to update: only the rows whose stamps
  // moved are read again (all of them when `frameBuilt_` is false).
  std::unique_ptr<Frame> frame_;
  bool frameBuilt_ = false;
  bool holdsFrame_ = false;  // the frame holds a model's cells (a resize clears `frameBuilt_` alone)
  std::array<std::uint64_t, Screen::kRows> stamps_{};
  std::vector<std::pair<CellStyle, int>> styleCounts_;  // how many cells of the frame have each style
  // By a cell's colours and blink: where their style is counted; kNoCount before a cell had them.
  static constexpr std::uint8_t kNoCount = 255;
  std::array<std::uint8_t, 256> keyCount_{};
  std::array<char32_t, 256> glyphOf_{};  // by code page 437 code: the glyph the terminal shows for it
  // What an update works in, kept from update to update so that it allocates only while it grows: the
  // rows to compare, the changed cells (reading order), the groups of them by style, the grouped orders
  // (`candidateOrders` says how many of them count), and what trying orders records.
  std::vector<int> rows_, changed_;
  std::vector<StyleGroup> groups_;  // the first `groupsUsed_` hold this update's groups
  std::size_t groupsUsed_ = 0;
  std::vector<char> taken_;
  std::array<std::vector<int>, 2> grouped_;
  std::vector<char> unavoidable_ = std::vector<char>(Screen::kRows * Screen::kCols);  // 0 between updates
  std::vector<std::uint8_t> atLeast_;
  std::vector<std::pair<int, StyledGlyph>> undo_, painted_, bestPainted_;
  Drawing best_, trial_;  // the cheapest order so far, and the one being tried
  std::string out_;       // what the last update or redraw gave
  int blackBackground_;   // the colour drawn as the terminal's own background, else kColourUnknown
  int visibility_ = -1;   // the cursor: 0 hidden, 1 normal, 2 very visible; -1 not known
  bool insertShape_ = false;
};

}  // namespace con::term
