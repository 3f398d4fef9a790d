// The sixteen PC text colours by name, and the blink flag, as Console::setColor takes them.
#pragma once

namespace con::colour {

// Any of the sixteen is a foreground; a background shows as one of the first eight (8 to 15 as the colour
// eight below).
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kGrey = 7;  // the PC's white, its usual text colour
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;  // bright white

// Added to a foreground, makes its characters blink: kYellow + kBlink is blinking yellow.
inline constexpr int kBlink = 16;

}  // namespace con::colour
