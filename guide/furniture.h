// The pieces the guide's screens share: the banner box, the shaded block, the page key wait, the menu key
// with its tunes, and the colour roles.
#pragma once

#include <string_view>

#include "console/facade/console.h"

namespace guide {

// Seven code page 437 cells: light, medium and dark shade, full block, and back down again.
inline constexpr std::string_view kShadedBlock = "\xB0\xB1\xB2\xDB\xB2\xB1\xB0";

inline constexpr std::string_view kRejectTune = "MFT220O1L12GEGFD";
inline constexpr std::string_view kAcceptTune = "MFT220O3L12CDEFGABO4C";

// Colour roles shared by the guide's screens, as foreground and background numbers.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGrey = 7;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

// Where the banner heading of the section menus and the sources pages stands, and its colour.
inline constexpr int kBannerHeadingRow = 2;
inline constexpr int kBannerHeadingColumn = 24;
inline constexpr int kBannerHeadingForeground = colour::kLightBlue;

// The three-row double-line box over columns 1 to 79 with a shaded block inside each end of row 2. Called
// right after a clear; leaves light green on blue in force and the cursor at row 3, column 1.
void drawBannerBox(con::Console& console);

// One horizontal edge of a 79-column frame: the left corner, 77 double lines (code 205), the right corner,
// then the end of the line.
void drawFrameEdge(con::Console& console, char left, char right);

// Shows "Press any old key to continue:" on row 23 and takes one key of any kind. Leaves 15 on 0 in force.
void waitAnyKey(con::Console& console);

// The numeric value of a key: digit keys give their value; every other key, extended ones included, gives 0.
int menuKeyValue(con::Key key);

// Reads menu keys until one from 1 to `highest` arrives, answering every other key with the reject tune;
// plays the accept tune and returns the choice. With `writesPrompt` the section menus' "Choose one:" is
// written on row 17 before every poll; the main menu writes its own prompt once.
int readMenuKey(con::Console& console, int highest, bool writesPrompt);

}  // namespace guide
