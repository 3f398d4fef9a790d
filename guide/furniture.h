// The pieces the guide's screens share: the banner box, the shaded block, the page key wait, the menu key
// with its tunes, and the banner heading's place and colour.
#pragma once

#include <string_view>

#include "console/facade/console.h"

namespace guide {

// Seven code page 437 cells: light, medium and dark shade, full block, and back down again.
inline constexpr std::string_view kShadedBlock = "\xB0\xB1\xB2\xDB\xB2\xB1\xB0";

inline constexpr std::string_view kRejectTune = "MFT220O1L12GEGFD";
inline constexpr std::string_view kAcceptTune = "MFT220O3L12CDEFGABO4C";

// The guide's colours are the console's PC colour names.
namespace colour = con::colour;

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

// Shows "Press any old key to continue:" on row 23 and takes one key of any kind. Leaves white on black in
// force.
void waitAnyKey(con::Console& console);

// The numeric value of a key: digit keys give their value; every other key, extended ones included, gives 0.
int menuKeyValue(con::Key key);

// Reads menu keys until one from 1 to `highest` arrives, answering every other key with the reject tune;
// plays the accept tune and returns the choice. With `writesPrompt` the section menus' "Choose one:" is
// written on row 17 before every poll; the main menu writes its own prompt once.
int readMenuKey(con::Console& console, int highest, bool writesPrompt);

}  // namespace guide
