// A screen of the model as an SVG picture: the PC's colours and code page 437 glyphs, 9 x 16 pixels a cell,
// lines and blocks drawn as shapes so frames join whatever font shows the text, blink shown lit.
#pragma once

#include <string>

#include "console/core/screen.h"

namespace screenshots {

std::string screenSvg(const con::Screen& screen, const std::string& title);

}  // namespace screenshots
