// The formulator program: ingredient tables, the title screen and one pass per recipe.
#pragma once

#include "console/console.h"

namespace formulator {

inline constexpr const char* kModuleName = "KAVROLIN";

// The program's entry; it returns only by ending the program.
void runFormulator(con::Console& console);

}  // namespace formulator
