// Running a program on the real terminal and devices.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/facade/console.h"

namespace con {

// The program's name on the command line and in its messages: the module name in lower case ("kavrolin").
std::string commandName(std::string_view moduleName);

// Builds the real terminal, clock, sound and printer, runs the program body and returns the exit status for
// main. The terminal is restored on every ending. A terminal that cannot show the screen (TERM unset,
// unknown or without cursor addressing) is refused with one line on standard error before it is touched.
int runApp(ProgramInfo program, const std::function<void(Console&)>& body);

// What --help says of one program, around what both programs share (usage, options, statuses, TERM).
struct ProgramHelp {
  std::string_view about;         // what the program is, the files it reads and where the samples are
  std::string_view exitStatuses;  // the statuses besides 0, 1 and 2, as ", 130 after ..." (or empty)
  std::string_view environment;   // the variables besides TERM, as "; NAME, what it does" (or empty)
};

// --help fits a terminal of 80 columns, leaving the last one free.
inline constexpr std::size_t kHelpWidth = 79;
// `text` with every line longer than `width` broken at spaces, its continuations as indented as it is.
std::string wrapLines(std::string_view text, std::size_t width);
// The text of --help for the program `name`, wrapped at kHelpWidth.
std::string helpText(std::string_view name, const ProgramHelp& help);

// As above, for a program's main: the command line takes only --help (-h) and --version (-V); any other
// argument is a usage error (exit status 2) and the program does not start.
int runApp(int argc, char** argv, ProgramInfo program, const ProgramHelp& help,
           const std::function<void(Console&)>& body);

// The answer to a command line holding `arguments` (without the program's name): the exit status when the
// program should not start, or nullopt when there are no arguments.
std::optional<int> answerCommandLine(const std::vector<std::string_view>& arguments, std::string_view name,
                                     const ProgramHelp& help, std::FILE* out, std::FILE* errors);

}  // namespace con
