// The guide program: title, main menu, sections and farewell.
#pragma once

#include "console/console.h"

namespace guide {

inline constexpr const char* kModuleName = "KELDRIM";

// The program's entry; it returns only by ending the program.
void runGuide(con::Console& console);

}  // namespace guide
