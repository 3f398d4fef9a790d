// Colour mapping from the PC palette to what terminals of each colour depth understand.
#include "console/terminal/palette.h"

#include <array>

namespace con::term {
namespace {
// Nearest xterm-256 indexes to the PC colours 0-15 (#000000 #0000AA #00AA00 #00AAAA #AA0000 #AA00AA
// #AA5500 #AAAAAA #555555 #5555FF #55FF55 #55FFFF #FF5555 #FF55FF #FFFF55 #FFFFFF).
constexpr std::array<int, 16> kXterm256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                           240, 63, 83, 87, 203, 207, 227, 231};
// PC colour order is blue-green-red in the low bits; ANSI order is red-green-blue.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

ColourDepth depthFor(bool hasColours, int colours) {
  if (!hasColours || colours < 8) return ColourDepth::Monochrome;
  if (colours >= 256) return ColourDepth::Colours256;
  if (colours >= 16) return ColourDepth::Colours16;
  return ColourDepth::Colours8;
}

int xterm256Index(int pcColour) {
  return kXterm256[pcColour & 15];
}

CellStyle styleOf(const Cell& cell, ColourDepth depth) {
  CellStyle style;
  style.blink = cell.blink;
  const int fg = cell.fg & 15, bg = cell.bg & 7;
  switch (depth) {
    case ColourDepth::Colours256:
      style.foreground = kXterm256[fg];
      style.background = kXterm256[bg];
      break;
    case ColourDepth::Colours16:
      style.foreground = (fg & 8) + kPcToAnsi[fg & 7];
      style.background = kPcToAnsi[bg];
      break;
    case ColourDepth::Colours8:
      style.foreground = kPcToAnsi[fg & 7];
      style.background = kPcToAnsi[bg];
      style.bold = (fg & 8) != 0;
      break;
    case ColourDepth::Monochrome:
      style.bold = (fg & 8) != 0;
      style.reverse = bg != 0;
      break;
  }
  return style;
}

}  // namespace con::term
