// The size notice: "needs 80 x 25, this terminal is W x H", centred on whatever room there is.
#include "console/terminal/size_notice.h"

#include "console/core/screen.h"

namespace con::term {

bool needsSizeNotice(int lines, int cols) {
  return lines < Screen::kRows || cols < Screen::kCols;
}

std::string sizeNotice(const TerminalStrings& strings, int lines, int cols) {
  std::string out = strings.cursorHidden + strings.defaultColours + strings.reset + strings.clear;
  const std::string text = "needs " + std::to_string(Screen::kCols) + " x " + std::to_string(Screen::kRows) +
                           ", this terminal is " + std::to_string(cols) + " x " + std::to_string(lines);
  const int width = cols > 0 ? cols : 1;
  const int pieces = static_cast<int>((text.size() + width - 1) / width);
  int row = lines > pieces ? (lines - pieces) / 2 : 0;
  for (std::size_t at = 0; at < text.size() && row < lines; at += width, ++row) {
    std::string piece = text.substr(at, width);
    const int col = cols > static_cast<int>(piece.size()) ? (cols - static_cast<int>(piece.size())) / 2 : 0;
    // The bottom-right cell would scroll such a terminal: leave it blank.
    if (strings.cornerScrolls && row == lines - 1 && col + static_cast<int>(piece.size()) >= cols) {
      piece.pop_back();
    }
    out += strings.cursorTo(row, col) + piece;
  }
  return out;
}

}  // namespace con::term
