// Running a program on the real terminal and devices.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/file_system.h"
#include "console/core/whole_file.h"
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
  std::string_view usage = {};    // the program's own options in the usage line, as " | --list" (or empty)
  std::string_view options = {};  // their lines in the list of options, each ended by "\n" (or empty)
};

// What a command that runs without a terminal gives back: its exit status, what it writes on standard output
// and the line for standard error (or empty).
struct CommandAnswer {
  int status = exit_status::kNormal;
  std::string output;
  std::string error;
  bool cp437Output = false;  // the output is code page 437 text with CR LF line ends (a report)
};

// Options a program answers on standard output without a terminal, from one file of the current folder read
// whole: each "--name", or "--name N" (also "--name=N") with a whole number N from 1.
struct FileCommand {
  std::string_view option;
  bool takesNumber = false;
};
struct FileCommands {
  std::string fileName;
  std::size_t largestFile = 0;
  std::vector<FileCommand> commands;
  // The answer to `option` (number 0 for one that takes none) over what reading the file found.
  std::function<CommandAnswer(std::string_view option, long number, const WholeFile& file)> answer;
};

// --help fits a terminal of 80 columns, leaving the last one free.
inline constexpr std::size_t kHelpWidth = 79;
// `text` with every line longer than `width` broken at spaces, its continuations as indented as it is.
std::string wrapLines(std::string_view text, std::size_t width);
// The text of --help for the program `name`, wrapped at kHelpWidth.
std::string helpText(std::string_view name, const ProgramHelp& help);

// As above, for a program's main: the command line takes only --help (-h) and --version (-V) and the
// program's file commands (none unless given); any other argument is a usage error (exit status 2) and the
// program does not start.
int runApp(int argc, char** argv, ProgramInfo program, const ProgramHelp& help,
           const std::function<void(Console&)>& body);
int runApp(int argc, char** argv, ProgramInfo program, const ProgramHelp& help, const FileCommands& commands,
           const std::function<void(Console&)>& body);

// The answer to a command line whose first argument is one of `commands`' options, read from `files`: the
// exit status, or nullopt when the first argument is none of them. A missing or malformed number, or any
// argument after the command, is a usage error (2). Output that is a report goes out as its bytes, or as
// UTF-8 glyphs with LF line ends when `outIsTerminal`, so no control byte of the file reaches a terminal.
std::optional<int> answerFileCommand(const std::vector<std::string_view>& arguments, std::string_view name,
                                     const FileCommands& commands, FileSystem& files, std::FILE* out,
                                     bool outIsTerminal, std::FILE* errors);

// The answer to a command line holding `arguments` (without the program's name): the exit status when the
// program should not start, or nullopt when there are no arguments.
std::optional<int> answerCommandLine(const std::vector<std::string_view>& arguments, std::string_view name,
                                     const ProgramHelp& help, std::FILE* out, std::FILE* errors);

}  // namespace con
