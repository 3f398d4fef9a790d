// Running a program on the real terminal and devices.
#pragma once

#include <functional>

#include "console/console.h"

namespace con {

// The program's name on the command line and in its messages: the module name in lower case ("kavrolin").
std::string commandName(std::string_view moduleName);

// Builds the real terminal, clock, sound and printer, runs the program body and returns the exit status for
// main. The terminal is restored on every ending.
int runApp(ProgramInfo program, const std::function<void(Console&)>& body);

}  // namespace con
