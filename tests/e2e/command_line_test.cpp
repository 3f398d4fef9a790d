// The command line (--help, --version, anything else a usage error) and terminals that cannot show the
// screen, through the real programs on a pseudo-terminal: each answer comes before the terminal is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

struct PtyRun {
  int status = -1;
  std::string terminal;  // what the program wrote to the terminal
  std::string errors;    // standard error
  bool modesKept = false;
};

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Runs `argv` with standard input and output on a fresh pseudo-terminal and standard error on a pipe.
// `term`: the TERM to give it, or nullopt to leave it unset.
PtyRun runOnTerminal(std::vector<std::string> argv, const std::optional<std::string>& term) {
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  termios before{};
  ::tcgetattr(slave, &before);
  int errors[2];
  if (::pipe(errors) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::close(master);
    ::close(errors[0]);
    if (term) {
      ::setenv("TERM", term->c_str(), 1);
    } else {
      ::unsetenv("TERM");
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(errors[1]);
  PtyRun run;
  run.errors = drain(errors[0]);
  ::close(errors[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  termios after{};
  ::tcgetattr(slave, &after);
  run.modesKept = std::memcmp(&before, &after, sizeof before) == 0;
  ::close(slave);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  run.terminal = drain(master);
  ::close(master);
  return run;
}

struct Program {
  std::string name;
  std::string path;
  std::string usage;  // the options of the usage line
};

std::vector<Program> programs() {
  return {{"kavrolin", formulatorBinary().string(), "--help | --version | --list | --report N | --xml N"},
          {"keldrim", guideBinary().string(), "--help | --version"}};
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    for (const char* option : {"--help", "-h"}) {
      const CommandResult run = runCommand({p.path, option});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output.rfind("Usage: " + p.name + " [" + p.usage + "]\n", 0), 0u) << run.output;
      for (const char* topic : {"current folder", "/share/", "Exit status", "TERM", "--version"}) {
        EXPECT_NE(run.output.find(topic), std::string::npos) << topic;
      }
      // The programs need an 80-column terminal, and so does their help.
      std::istringstream lines(run.output);
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    for (const char* option : {"--version", "-V"}) {
      const CommandResult run = runCommand({p.path, option});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output, p.name + " (The Tunvale) " E2E_VERSION "\n");
    }
  }
  const CommandResult formulator = runCommand({formulatorBinary().string(), "--help"});
  // Every file it writes.
  for (const char* variable : {"PRINTER", "CUPS_SERVER", "130", "recipe.prn", "recipe.xml", "recipes.xml",
                               ".recipe.lock", "--list", "--report N", "--xml N"}) {
    EXPECT_NE(formulator.output.find(variable), std::string::npos) << variable;
  }
}

TEST(CommandLine, AnythingElseIsAUsageErrorAndTheTerminalIsNeverTouched) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;  // the first line on standard error, after "NAME: "
  };
  const Case cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--helpme"}, "unknown option '--helpme'"},
      {{"--version", "-q"}, "unknown option '-q'"},
      {{"recipe.prn"}, "unexpected argument 'recipe.prn' (it takes none)"},
      {{"-\x1b[2J"}, "unknown option '-\\x1B[2J'"},
      {{"\xc2\x9b"
        "2J"},
       "unexpected argument '\\xC2\\x9B2J' (it takes none)"},  // a C1 CSI as UTF-8
      {{"-\x9b"
        "31m\xc3\xa9"},
       "unknown option '-\\x9B31m\xc3\xa9'"},  // raw C1; a letter passes
  };
  for (const Program& p : programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.name + " " + c.arguments.front());
      std::vector<std::string> argv = {p.path};
      argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
      const PtyRun run = runOnTerminal(argv, "xterm-256color");
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.errors, p.name + ": " + c.line + "\nTry '" + p.name + " --help'.\n");
      EXPECT_EQ(run.terminal, "");
      EXPECT_TRUE(run.modesKept);
    }
  }
}

// A folder of terminfo descriptions of the test's own: xterm-256color compiled from the system's and then
// spoilt (no strings at all in its header, so everything after is read out of place; its last string left
// unended), and a type that places the cursor but cannot clear the screen.
struct OwnDescriptions {
  ScratchFolder folder;
  std::filesystem::path noStrings = folder.path() / "nostrings";
  std::filesystem::path unended = folder.path() / "unended";
  std::filesystem::path noClear = folder.path() / "noclear";

  OwnDescriptions() {
    for (const auto& dir : {noStrings, unended, noClear}) std::filesystem::create_directory(dir);
    for (const auto& dir : {noStrings, unended}) {
      const CommandResult compiled =
          runCommand({"/bin/sh", "-c", "infocmp -x xterm-256color | tic -x -o \"$0\" -", dir.string()});
      if (compiled.status != 0) throw std::runtime_error("tic: " + compiled.output);
    }
    spoil(noStrings / "x" / "xterm-256color", [](std::string& bytes) { bytes[8] = bytes[9] = '\0'; });
    spoil(unended / "x" / "xterm-256color", [](std::string& bytes) { bytes.back() = 'x'; });
    const CommandResult compiled = runCommand(
        {"/bin/sh", "-c", "tic -o \"$0\" -", noClear.string()},
        "noclear|places the cursor but cannot clear,\n\tcup=\\E[%i%p1%d;%p2%dH, cols#80, lines#25,\n");
    if (compiled.status != 0) throw std::runtime_error("tic: " + compiled.output);
  }

  static void spoil(const std::filesystem::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes = testsupport::readBytes(file);
    change(bytes);
    testsupport::writeBytes(file, bytes);
  }
};

TEST(CommandLine, ATerminalThatCannotShowTheScreenIsRefusedUpFront) {
  const OwnDescriptions own;
  struct Case {
    std::optional<std::string> term;
    std::string line;
    std::filesystem::path terminfo = {};  // TERMINFO, when the type is one of the test's own
  };
  const Case cases[] = {
      {std::nullopt,
       "TERM is not set, so the screen cannot be drawn; set it to the terminal's type, such as "
       "TERM=xterm-256color"},
      {"",
       "TERM is not set, so the screen cannot be drawn; set it to the terminal's type, such as "
       "TERM=xterm-256color"},
      {"no-such-terminal",
       "TERM=no-such-terminal is not a terminal type known to terminfo; set TERM to one that is, such as "
       "TERM=xterm-256color"},
      {"dumb",
       "TERM=dumb cannot place the cursor, so the screen cannot be drawn; set TERM to a full-screen "
       "terminal type, such as TERM=xterm-256color"},
      {"x\x1b]2;owned\x07\xc2\x9b"
       "2J",
       "TERM=x\\x1B]2;owned\\x07\\xC2\\x9B2J is not a terminal type known to terminfo; set TERM to one that "
       "is, such as TERM=xterm-256color"},
      {"xterm-256color",
       "TERM=xterm-256color: its terminfo description " + (own.noStrings / "x" / "xterm-256color").string() +
           " is damaged and cannot be read safely; set TERM to another type, such as TERM=xterm-256color",
       own.noStrings},
      {"xterm-256color",
       "TERM=xterm-256color: its terminfo description " + (own.unended / "x" / "xterm-256color").string() +
           " is damaged and cannot be read safely; set TERM to another type, such as TERM=xterm-256color",
       own.unended},
      {"noclear",
       "TERM=noclear lacks what the screen needs (it cannot clear the screen); set TERM to a full-screen "
       "terminal type, such as TERM=xterm-256color",
       own.noClear},
  };
  for (const Program& p : programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.name + " TERM=" + c.term.value_or("(unset)") + " " + c.terminfo.string());
      std::vector<std::string> argv = {p.path};
      if (!c.terminfo.empty()) argv = {"/usr/bin/env", "TERMINFO=" + c.terminfo.string(), p.path};
      const PtyRun run = runOnTerminal(argv, c.term);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, p.name + ": " + c.line + "\n");
      EXPECT_EQ(run.terminal, "") << "nothing is written to the terminal";
      EXPECT_TRUE(run.modesKept);
    }
  }
}

TEST(CommandLine, RedirectedOutputRunsWhateverTheTerminalType) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  const CommandResult run =
      runCommand({"/usr/bin/env", "TERM=dumb", formulatorBinary().string()}, "0\r\n", true, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("How many gallons"), std::string::npos) << run.output;
}

// A report asked for on a terminal is shown as its glyphs: a name holding code page 437's e acute (130)
// reaches the terminal as that character in UTF-8, never as the lone byte; redirected, the report is its
// bytes.
TEST(CommandLine, AReportOnATerminalIsShownAsGlyphs) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  ASSERT_EQ(
      runCommand({formulatorBinary().string()}, "5\r\nAle\r\n\x1bx\x1bx\x1bxn\r\n0\r\n", true, folder.path())
          .status,
      0);
  std::string library = testsupport::readBytes(folder.path() / "recipes.xml");
  const std::string own = "<NAME>Ale</NAME>";
  ASSERT_NE(library.rfind(own), std::string::npos);
  library.replace(library.rfind(own), own.size(), "<NAME>Caf\u00e9 Ale</NAME>");
  testsupport::writeBytes(folder.path() / "recipes.xml", library);
  const std::string command =
      "cd '" + folder.path().string() + "' && exec '" + formulatorBinary().string() + "' --report 1";
  const PtyRun shown = runOnTerminal({"/bin/sh", "-c", command}, "xterm-256color");
  EXPECT_EQ(shown.status, 0) << shown.errors;
  EXPECT_NE(shown.terminal.find("\r\nCaf\u00e9 Ale\r\n"), std::string::npos) << shown.terminal;
  EXPECT_EQ(shown.terminal.find("\x82"), std::string::npos) << shown.terminal;
  const CommandResult bytes = runCommand({"/bin/sh", "-c", command});
  EXPECT_NE(bytes.output.find("\r\nCaf\x82 Ale\r\n"), std::string::npos) << bytes.output;
}

}  // namespace
}  // namespace e2e
