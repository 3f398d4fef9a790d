// The cell painter made from the terminal's terminfo description.
#pragma once

#include <memory>
#include <string>

#include "console/terminal/cell_painter.h"

namespace con::term {

// A painter for the terminal ncurses has set up (its description must be loaded), or null where ncurses
// should draw the cells itself.
std::unique_ptr<CellPainter> painterFor(ColourDepth depth);

// A string capability of the loaded description, or "" when the terminal has none.
std::string capability(const char* name);

}  // namespace con::term
