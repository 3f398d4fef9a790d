// The notice a terminal too small for the screen shows instead, until it is made large enough.
#pragma once

#include <string>

#include "console/terminal/terminal_strings.h"

namespace con::term {

// True while a terminal of this size cannot show the whole screen.
bool needsSizeNotice(int lines, int cols);

// The bytes that show the notice on a terminal of `lines` x `cols`: the screen cleared in the terminal's
// own colours, the text centred (broken over rows where it is wider), the cursor hidden.
std::string sizeNotice(const TerminalStrings& strings, int lines, int cols);

}  // namespace con::term
