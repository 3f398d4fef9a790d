// The terminal's description from the terminfo database: loaded once, and read into the strings the frame
// writer draws with.
#pragma once

#include <optional>
#include <string>

#include "console/terminal/palette.h"
#include "console/terminal/terminal_strings.h"

namespace con::term {

// Loads the description of the terminal on `fd` named by TERM; false when there is none. A description
// already loaded is kept: TERM is read once a run.
bool loadDescription(int fd);
void unloadDescription();

// A string capability of the loaded description, or "" when the terminal has none.
std::string capability(const char* name);
// The same without its delays.
std::string paddedCapability(const char* name);
int numberCapability(const char* name);  // -1 when absent
bool flagCapability(const char* name);   // a boolean capability the description sets

ColourDepth describedDepth();

// What turns the terminal's automatic margins off and back on around text that reaches the last column.
struct MarginStrings {
  std::string off, on;  // both, or neither
};
// The description's own rmam and smam. Where it has none but speaks ANSI control sequences (its cup begins
// with CSI, as tmux's and screen's do), DEC's auto-wrap mode, which every such terminal takes; a terminal of
// another kind gets neither, rather than bytes it would show.
MarginStrings describedMargins();

// What the frame writer needs, or nothing when the terminal cannot place its cursor or clear its screen.
// `lineFeedMovesDownOnly`: output processing is off, so a line feed can serve as "one row down".
// `utf8`: the locale says the terminal takes UTF-8; else glyphs are ASCII and the description's
// line-drawing set.
std::optional<TerminalStrings> describedStrings(ColourDepth depth, bool lineFeedMovesDownOnly, bool utf8);

}  // namespace con::term
