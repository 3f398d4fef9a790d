// The terminal's description from the terminfo database: loaded once, and read into the strings the frame
// writer draws with.
#pragma once

#include <optional>
#include <string>

#include "console/terminal/frame_writer.h"
#include "console/terminal/palette.h"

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

// What the frame writer needs, or nothing when the terminal cannot place its cursor or clear its screen.
// `lineFeedMovesDownOnly`: output processing is off, so a line feed can serve as "one row down".
std::optional<TerminalStrings> describedStrings(ColourDepth depth, bool lineFeedMovesDownOnly);

}  // namespace con::term
