// The guide's shared screen furniture: banner box, page key wait and menu key reading.
#include "guide/furniture.h"

#include <string>

namespace guide {

namespace {

// One-byte code page 437 glyphs, handed to the console as they stand; a multi-byte encoding would
// take more than one cell each.
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr int kBoxInnerWidth = 77;  // columns 2 to 78

}  // namespace

// Draws from wherever the cursor is, so the caller places it first; 1 + 77 + 1 cells make the 79
// columns.
void drawFrameEdge(con::Console& console, char left, char right) {
  console.putText(std::string(1, left));
  console.putText(std::string(kBoxInnerWidth, kDoubleHorizontal));
  console.putLine(std::string(1, right));
}

void drawBannerBox(con::Console& console) {
  console.setColor(colour::kLightMagenta, colour::kBlue, colour::kBlack);
  drawFrameEdge(console, kDoubleTopLeft, kDoubleTopRight);
  const std::string bar(1, kDoubleVertical);
  console.locate(2, 1);
  console.putLine(bar);
  console.locate(2, 79);
  // Ending this line puts the cursor at row 3, column 1, where the bottom edge has to start.
  console.putLine(bar);
  drawFrameEdge(console, kDoubleBottomLeft, kDoubleBottomRight);
  console.setColor(colour::kLightGreen, colour::kBlue, colour::kBlack);
  console.locate(2, 2);
  console.putLine(kShadedBlock);
  console.locate(2, 72);
  console.putLine(kShadedBlock);
}

void waitAnyKey(con::Console& console) {
  for (;;) {
    // Rewritten before every poll; an unchanged screen costs the terminal nothing.
    console.setColor(colour::kWhite, colour::kBlack);
    console.locate(23, 26);
    console.putLine("Press any old key to continue:");
    if (!console.pollKey().none()) return;
  }
}

// A key with no character becomes 0, the same answer as for '0' or a letter, so 0 can't be told
// apart as a choice. '7' gives 55 - 48 = 7.
int menuKeyValue(con::Key key) {
  const std::uint8_t ch = key.character().value_or(0);
  return ch >= '0' && ch <= '9' ? ch - '0' : 0;
}

// `highest` must be from 1 to 9: below 1 no key could end the loop, and one digit can't reach past
// 9.
int readMenuKey(con::Console& console, int highest, bool writesPrompt) {
  for (;;) {
    if (writesPrompt) {
      console.setColor(colour::kWhite, colour::kBlack);
      console.locate(17, 1);
      console.putLine("Choose one:");
    }
    const con::Key key = console.pollKey();
    // Skipped before the range check, or each empty poll would play the reject tune.
    if (key.none()) continue;
    const int value = menuKeyValue(key);
    if (value < 1 || value > highest) {
      console.playTune(kRejectTune);
      continue;
    }
    console.playTune(kAcceptTune);
    return value;
  }
}

}  // namespace guide
