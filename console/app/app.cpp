// Runs a program on the real devices and turns its ending into an exit status.
#include "console/app/app.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/core/cp437.h"
#include "console/core/escaped_text.h"
#include "console/facade/runner.h"
#include "console/system/alsa_sound.h"
#include "console/system/break_key_watch.h"
#include "console/system/cups_printer.h"
#include "console/system/keyboard.h"
#include "console/system/system_clock.h"
#include "console/system/system_files.h"
#include "console/system/system_terminal.h"
#include "console/system/system_workers.h"
#include "console/system/terminal_type.h"

namespace con {

namespace {

// The current folder as the user would write it: the home folder as "~".
std::string currentFolder() {
  std::error_code ec;
  // The error_code overload does not throw, so a current folder that cannot be read comes out as
  // an empty string.
  std::string folder = std::filesystem::current_path(ec).string();
  const char* home = std::getenv("HOME");
  // An empty HOME has to be left out here: its prefix would be "", and every absolute path would
  // then match "/" and get a "~" in front.
  if (home != nullptr && *home != '\0') {
    const std::string prefix(home);
    if (folder == prefix) return "~";
    // The added "/" keeps a neighbour from matching: with HOME=/home/ann, /home/ann/lab becomes
    // ~/lab, while /home/anna stays whole.
    if (folder.rfind(prefix + "/", 0) == 0) return "~" + folder.substr(prefix.size());
  }
  return folder;
}

// One line on standard error, every part of it from outside (an argument, TERM, a print server's words, a
// folder's name) escaped so that it cannot drive the terminal.
void writeLine(std::FILE* errors, std::string_view name, std::string_view text) {
  // The line end is added after the escaping, which would turn it into \x0A. A line break inside
  // `text` does become \x0A, so one call writes one line.
  const std::string line = std::string(name) + ": " + escapeForTerminal(text) + "\n";
  std::fputs(line.c_str(), errors);
}

// Why the screen cannot be shown on this terminal, or empty when it can.
std::string terminalRefusal() {
  const char* type = std::getenv("TERM");
  // A null pointer must not reach the std::string constructor, so an unset TERM counts as empty
  // text here; its own case below does not use `named`.
  const std::string named = "TERM=" + std::string(type ? type : "");
  const term::TerminalCheck check = term::checkTerminalType();
  switch (check.type) {
    case term::TerminalType::Usable:
      return {};
    case term::TerminalType::Unset:
      return "TERM is not set, so the screen cannot be drawn; set it to the terminal's type, such as "
             "TERM=xterm-256color";
    case term::TerminalType::Unknown:
      return named +
             " is not a terminal type known to terminfo; set TERM to one that is, such as "
             "TERM=xterm-256color";
    case term::TerminalType::Damaged:
      return named + ": its terminfo description " + check.file +
             " is damaged and cannot be read safely; set TERM to another type, such as TERM=xterm-256color";
    case term::TerminalType::CannotClear:
      return named +
             " lacks what the screen needs (it cannot clear the screen); set TERM to a full-screen "
             "terminal type, such as TERM=xterm-256color";
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case term::TerminalType::CannotAddress:
      break;
  }
  return named +
         " cannot place the cursor, so the screen cannot be drawn; set TERM to a full-screen "
         "terminal type, such as TERM=xterm-256color";
}

}  // namespace

std::string commandName(std::string_view moduleName) {
  std::string name;
  // std::tolower is undefined for negative values, which a plain char above 127 may be, hence the
  // cast to unsigned char first.
  for (char ch : moduleName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

// Takes the text line by line and cuts from the front of `rest` until what is left fits behind
// `prefix`. With width 10, "  one two three four" is cut at index 9, giving "  one two"; "three
// four" then has room for 8 characters and is cut at 5, giving "  three" and "  four".
std::string wrapLines(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a further '\n' the line runs to the end of the text. Each line is written with a
    // '\n', so a last line lacking one gains it, and a text that ends in one gets no extra blank
    // line.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view rest = text.substr(start, end - start);
    start = end + 1;
    // A blank line has no character other than a space, so the search gives npos; the minimum
    // brings that down to the line's length.
    const std::string indent(std::min(rest.find_first_not_of(' '), rest.size()), ' ');
    std::string prefix;  // the first line has its own indentation; each continuation the same
    // The second condition keeps `room` at 1 or more. With an indentation as wide as the width,
    // the unsigned subtraction below would reach zero or wrap, so such a line goes out uncut.
    while (prefix.size() + rest.size() > width && width > indent.size()) {
      const std::size_t room = width - prefix.size();
      const std::size_t lead = std::min(rest.find_first_not_of(' '), rest.size());
      // The last space within the room, else (a word longer than the room) the first one after it.
      std::size_t cut = rest.rfind(' ', room);
      // A space at or before `lead` belongs to the indentation, and cutting there would write a
      // blank line. The search forward then lets a long word overrun the width, as it is never
      // split.
      if (cut == std::string_view::npos || cut <= lead) cut = rest.find(' ', room);
      // No space follows either, so the remainder is a single word and is written whole after the
      // loop.
      if (cut == std::string_view::npos) break;
      out += prefix;
      out.append(rest.substr(0, cut)).push_back('\n');
      rest.remove_prefix(cut);
      // Drops the spaces at the cut, so that a continuation starts exactly at its indentation.
      rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      prefix = indent;
    }
    out += prefix;
    out.append(rest).push_back('\n');
  }
  return out;
}

// Joins the program's own parts into the shared text before wrapping, so they are wrapped too.
// Nothing is put between the parts: `about` has to end its own last line, while `exitStatuses` and
// `environment` continue a sentence whose full stop is added here.
std::string helpText(std::string_view name, const ProgramHelp& help) {
  const std::string n(name);
  return wrapLines("Usage: " + n + " [--help | --version" + std::string(help.usage) + "]\n" +
                       std::string(help.about) +
                       "With standard input or output redirected, keys are read from standard input and the "
                       "last screen is written as text.\n"
                       "\n"
                       "  -h, --help     show this help and exit\n"
                       "  -V, --version  show the version and exit\n" +
                       std::string(help.options) +
                       "\n"
                       "Exit status: 0 after a normal end, 1 after a fatal error (its reason on standard "
                       "error), 2 for an argument it does not take" +
                       std::string(help.exitStatuses) +
                       ".\n"
                       "\n"
                       "Environment: TERM, the terminal's type (it must be able to place the cursor)" +
                       std::string(help.environment) + ".\nSee " + n + "(1).\n",
                   kHelpWidth);
}

std::optional<int> answerCommandLine(const std::vector<std::string_view>& arguments, std::string_view name,
                                     const ProgramHelp& help, std::FILE* out, std::FILE* errors) {
  if (arguments.empty()) return std::nullopt;
  bool wantsHelp = false;
  // All arguments are checked before anything is answered: "--help extra" is a usage error and
  // prints no help, and the first bad argument is the one reported. Help wins over version in
  // either order.
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      wantsHelp = true;
    } else if (argument != "--version" && argument != "-V") {
      const std::string quoted = "'" + std::string(argument) + "'";
      // A lone "-" is too short to be an option and is reported as an unexpected argument, as is
      // an empty one.
      if (argument.size() > 1 && argument[0] == '-') {
        writeLine(errors, name, "unknown option " + quoted);
      } else {
        writeLine(errors, name, "unexpected argument " + quoted + " (it takes none)");
      }
      std::fprintf(errors, "Try '%s --help'.\n", std::string(name).c_str());
      return exit_status::kUsage;
    }
  }
  if (wantsHelp) {
    std::fputs(helpText(name, help).c_str(), out);
  } else {
    // A string_view need not end in a zero byte, so the name is printed by its length, which
    // printf takes as an int.
    std::fprintf(out, "%.*s (The Tunvale) %s\n", static_cast<int>(name.size()), name.data(), TUNVALE_VERSION);
  }
  // Standard output may be buffered, so a full disk or a closed pipe can show only at the flush;
  // ferror also catches a write that failed earlier.
  return std::fflush(out) == 0 && std::ferror(out) == 0 ? exit_status::kNormal : exit_status::kFatal;
}

namespace {

// A report as a terminal may show it: each code page 437 byte as its glyph in UTF-8, CR LF as LF.
std::string shownOnTerminal(std::string_view report) {
  std::string out;
  for (std::size_t i = 0; i < report.size(); ++i) {
    // Only a CR directly before LF is dropped. A CR elsewhere, even as the last byte, goes on to
    // be shown as its glyph.
    if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') continue;
    if (report[i] == '\n') {
      out += '\n';
      continue;
    }
    appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(report[i])));
  }
  return out;
}

// N of "--name N" or "--name=N": a whole number from 1, digits only.
std::optional<long> commandNumber(std::string_view text) {
  // Nine digits reach at most 999999999, which fits a long of 32 bits, so the sum below cannot
  // overflow. Leading zeros count towards the nine: "007" is read as 7.
  constexpr std::size_t kMostDigits = 9;
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  long number = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    number = number * 10 + (ch - '0');
  }
  return number;
}

}  // namespace

std::optional<int> answerFileCommand(const std::vector<std::string_view>& arguments, std::string_view name,
                                     const FileCommands& commands, FileSystem& files, std::FILE* out,
                                     bool outIsTerminal, std::FILE* errors) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments[0];
  const FileCommand* command = nullptr;
  std::optional<std::string_view> given;  // the number's text, as given
  // Only the first argument can choose a command. The '=' must stand right after the option's
  // name, so "--card=7" gives "7" for an option "--card", while "--cards=7" does not match it.
  // "--card=" gives an empty text, which commandNumber refuses.
  for (const FileCommand& c : commands.commands) {
    if (first == c.option) {
      command = &c;
    } else if (c.takesNumber && first.size() > c.option.size() && first.starts_with(c.option) &&
               first[c.option.size()] == '=') {
      command = &c;
      given = first.substr(c.option.size() + 1);
    }
  }
  if (command == nullptr) return std::nullopt;
  const std::string n(name);
  const std::string option(command->option);
  const auto usage = [&](const std::string& why) {
    writeLine(errors, n, why);
    std::fprintf(errors, "Try '%s --help'.\n", n.c_str());
    return exit_status::kUsage;
  };
  // Counts the arguments the command has taken: 1 for "--name" or "--name=N", 2 when the number
  // stands on its own. The first one beyond that is reported below.
  std::size_t used = 1;
  if (command->takesNumber && !given) {
    if (arguments.size() < 2) return usage(option + " needs a recipe number, as in " + option + " 1");
    given = arguments[1];
    used = 2;
  }
  long number = 0;
  if (command->takesNumber) {
    const std::optional<long> read = commandNumber(*given);
    if (!read) return usage(option + " takes a whole number from 1, not '" + std::string(*given) + "'");
    number = *read;
  }
  if (arguments.size() > used) {
    return usage("unexpected argument '" + std::string(arguments[used]) + "' after " + option +
                 " (it takes no other)");
  }
  // The file is read only once the command line has proved good, so a usage error never touches
  // it. What the reading found, failure included, is left to `answer` to judge.
  const WholeFile file = readWholeFile(files, commands.fileName, commands.largestFile);
  const CommandAnswer answer = commands.answer(command->option, number, file);
  const std::string output =
      answer.cp437Output && outIsTerminal ? shownOnTerminal(answer.output) : answer.output;
  // Written by length, since the output may hold zero bytes. The result is not looked at here
  // because ferror reports a failed write below.
  std::fwrite(output.data(), 1, output.size(), out);
  int status = answer.status;
  // The flush also puts the output ahead of the error line when both streams go to the same place.
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    writeLine(errors, n, "standard output: the output could not be written");
    // A failure the command itself reported keeps its own status; only a normal one is replaced.
    if (status == exit_status::kNormal) status = exit_status::kFatal;
  }
  if (!answer.error.empty()) writeLine(errors, n, answer.error);
  return status;
}

int runApp(int argc, char** argv, ProgramInfo program, const ProgramHelp& help,
           const std::function<void(Console&)>& body) {
  // An empty FileCommands matches no argument, so its unset `answer` is never called.
  return runApp(argc, argv, std::move(program), help, FileCommands{}, body);
}

int runApp(int argc, char** argv, ProgramInfo program, const ProgramHelp& help, const FileCommands& commands,
           const std::function<void(Console&)>& body) {
  // Comes first because a newly opened file takes the lowest free descriptor: with standard output
  // closed at the start, a file opened later could receive what is meant for it.
  term::openMissingStandardDescriptors();
  // The bounds also hold for an argc of 0, where both are argv and the list is empty; an argc of 3
  // gives argv[1] and argv[2].
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + std::max(argc, 0));
  // File commands are tried before the shared options, because answerCommandLine would refuse them
  // as unknown. They work only in first place: after --help, such an option is a usage error.
  const std::optional<int> command =
      answerFileCommand(arguments, commandName(program.moduleName), commands, systemFileSystem(), stdout,
                        isatty(STDOUT_FILENO) == 1, stderr);
  if (command) return *command;
  const std::optional<int> answered =
      answerCommandLine(arguments, commandName(program.moduleName), help, stdout, stderr);
  if (answered) return *answered;
  return runApp(std::move(program), body);
}

int runApp(ProgramInfo program, const std::function<void(Console&)>& body) {
  // Refused before the terminal is touched: a screen drawn blind would only show itself at the end.
  const std::string refusal = terminalRefusal();
  if (!refusal.empty()) {
    writeLine(stderr, commandName(program.moduleName), refusal);
    return exit_status::kFatal;
  }
  // Must be set before `program` is moved into the console. From there on the module name is read
  // back through RunnerAccess.
  program.folder = currentFolder();
  // A terminal nobody reads holds the output; the break key must still end the formulator then.
  term::setBreakKeyEndsRun(program.breakKeyEnds);
  std::unique_ptr<Terminal> terminal = makeSystemTerminal();
  SystemClock clock;
  std::unique_ptr<SoundSink> sound = makeAlsaSoundSink();
  CupsPrinter printer(clock, program.moduleName);
  // Declared after the devices it is given, so it is destroyed before them.
  Console console(Devices{*terminal, clock, systemFileSystem(), sound.get(), &printer, &systemWorkers()},
                  std::move(program));
  // An empty result means the body reached its normal end; otherwise it carries the status and the
  // note used below.
  const std::optional<ProgramExit> ending = runBody(console, body);
  RunnerAccess::finish(console);
  int status = ending ? ending->status : exit_status::kNormal;
  for (const std::string& remark : RunnerAccess::remarks(console)) {
    writeLine(stderr, commandName(RunnerAccess::moduleName(console)), remark);
  }
  // What really failed, once the terminal is restored.
  if (ending && !ending->note.empty()) {
    writeLine(stderr, commandName(RunnerAccess::moduleName(console)), ending->note);
  }
  // Sound that stayed silent is only mentioned; the exit status does not change.
  if (const std::string silence = sound->silenceNote(); !silence.empty()) {
    writeLine(stderr, commandName(RunnerAccess::moduleName(console)), silence);
  }
  const std::string lost = terminal->outputFailure();
  if (!lost.empty()) {
    writeLine(stderr, commandName(RunnerAccess::moduleName(console)), lost);
    // Lost output turns a normal end into a fatal one, but a status the program ended with stays.
    if (status == exit_status::kNormal) status = exit_status::kFatal;
  }
  return status;
}

}  // namespace con
