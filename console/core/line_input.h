// Prompted input: the line editor and the conversion of a typed line into one item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/number_read.h"
#include "console/core/ports.h"
#include "console/core/screen.h"

namespace con {

inline constexpr std::size_t kMaxLineLength = 255;

// What a prompted request reports back besides the values it stored.
struct PromptOutcome {
  bool scrolled = false;  // the text window scrolled while the question was on screen (or being written)
};

// A prompt's answer, and whether the text window scrolled while the question was on screen.
template <class T>
struct Prompted {
  T value{};
  bool scrolled = false;
};

// How a typed line fits a request.
enum class LineFit { Stored, Redo, Overflow };

// One-item conversions. The output is written only when the line fits (Stored).
LineFit convertText(std::string_view line, std::string& text);
LineFit convertQuantity(std::string_view line, float& quantity);
LineFit convertWhole(std::string_view line, std::int16_t& whole);

// Edits one line on the screen from the cursor, until Enter; then moves to the start of the row after it.
class LineEditor {
 public:
  LineEditor(Screen& screen, KeySource& keys);
  std::string edit();

 private:
  struct Place {
    int row = 0;  // 0: scrolled off the top of the window
    int col = 0;
  };

  bool handle(Key key);  // false on Enter
  void type(std::uint8_t ch);
  void moveTo(std::size_t index);
  void show(std::size_t from);  // redraws the line from an index and places the cursor
  void showCell(std::size_t index, std::uint8_t ch);
  void followScroll();
  Place placeOf(std::size_t index) const;
  void placeCursor();
  void setInsert(bool on);

  Screen& screen_;
  KeySource& keys_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  std::vector<Place> cells_;  // where each cell the line has used so far stands on the screen
  Place end_;                 // the position after the last used cell (column 81: pending wrap)
  std::uint64_t scrollsSeen_ = 0;
};

// Runs a whole request: the prompt and "? ", the line, its conversion, and the re-prompts.
PromptOutcome runRequest(Screen& screen, KeySource& keys, std::string_view prompt,
                         const std::function<LineFit(const std::string&)>& convert);

}  // namespace con
