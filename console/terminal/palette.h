// The PC's 16 text colours as a terminal can show them: xterm-256 indexes, 16 SGR colours, or 8 plus bold.
#pragma once

#include <cstdint>

#include "console/core/screen.h"

namespace con::term {

enum class ColourDepth { Colours256, Colours16, Colours8, Monochrome };

ColourDepth depthFor(bool hasColours, int colours);

// How one cell's attribute is shown. Colour numbers are the terminal's (-1: none, on a monochrome terminal).
struct CellStyle {
  std::int16_t foreground = -1;
  std::int16_t background = -1;
  bool bold = false;  // brightness where the terminal has only 8 colours
  bool blink = false;
  bool reverse = false;  // a coloured background on a monochrome terminal
  bool operator==(const CellStyle&) const = default;
};

CellStyle styleOf(const Cell& cell, ColourDepth depth);

// The nearest xterm-256 colour to each PC colour (brown is #AF5F00, not yellow).
int xterm256Index(int pcColour);

}  // namespace con::term
