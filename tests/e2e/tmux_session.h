// Driving real programs in a real terminal for end-to-end tests: tmux on a private socket, keys sent by
// name, the screen read back with its colours and cursor, and the program's exit status.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// One cell as the terminal shows it. Colours are terminal colour numbers (-1: the terminal's default).
struct StyledCell {
  std::string glyph = " ";  // UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool reported = true;  // false: past the end of what tmux reports of the row, which it shows blank
  bool looksLike(const StyledCell& other) const;  // what can be seen of the two is the same
};

struct Capture {
  std::vector<std::vector<StyledCell>> cells;  // rows of cells
  int cursorRow = 0;                           // 1-based
  int cursorCol = 0;                           // 1-based
  bool cursorVisible = false;
  bool alternateScreen = false;
  // The program's terminal type clears in the pen's background (bce). tmux shows such cells in that
  // background but leaves those past a row's last written cell out of its captures, so their background
  // is not known here.
  bool erasesInBackground = false;

  const StyledCell& at(int row, int col) const { return cells.at(row - 1).at(col - 1); }  // 1-based
  std::string row(int row) const;  // the row's text, trailing blanks removed
  std::string text() const;        // every row, joined by line feeds
  bool contains(std::string_view text) const { return this->text().find(text) != std::string::npos; }
  bool sameLook(const Capture& other) const;  // what every cell shows, and the cursor if it shows
};

// Reads `capture-pane -p -e -N` output: text with SGR sequences whose state carries from line to line.
Capture parseCapture(std::string_view sgrText, int width, int height);

struct ProgramEnd {
  bool signalled = false;
  int code = 0;  // the exit status, or the signal number
  std::string describe() const;
};

// The result of running a command: its exit status and what it wrote on standard output.
struct CommandResult {
  int status = -1;
  std::string output;
};
// Runs a program (no shell) with `input` on standard input; standard error is kept with the output when
// `withErrors`. `folder`: the working folder, when not empty.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = {},
                         bool withErrors = false, const std::filesystem::path& folder = {});

// A fresh folder under the temporary directory, removed at the end; `copyIn` seeds it with files.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void copyIn(const std::filesystem::path& file);
  void copyAllFrom(const std::filesystem::path& folder);

 private:
  std::filesystem::path path_;
};

// Keys sent once a screen shows a text: a step on the way to a screen under test.
struct KeyStep {
  const char* waitText;
  std::vector<std::string> keys;  // tmux key names
};

// The terminal type programs run under: tmux-256color, or E2E_TERM from the environment to run the same
// tests under another description (xterm-256color, screen, linux, vt100).
std::string termUnderTest();

// How a cell's colours show: terminal colour numbers (-1: the terminal's default), and bold and reverse where
// a terminal with few colours stands them in for brightness and background.
struct Rendition {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const Rendition&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rendition& rendition);
Rendition renditionOf(const StyledCell& cell);

// What a user of terminal type `term` sees of PC colour `fg` (0-15) on `bg` (0-7), by the type's number of
// colours: the nearest xterm colours on 256, the 16 SGR colours on 16, the 8 SGR colours with bold for the
// bright ones on 8, and with none bold for the bright ones and reverse for any background but black.
Rendition shownColours(int fg, int bg, const std::string& term = termUnderTest());
// Empty when `cell` looks as PC colour `fg` on `bg` does under `term` (a blank not reversed shows no ink, so
// only its background counts), else what it shows and what was expected.
std::string colourMismatch(const StyledCell& cell, int fg, int bg, const std::string& term = termUnderTest());
// Whether terminal type `term` has an alternate screen (smcup), which programs draw on while they run.
bool hasAlternateScreen(const std::string& term = termUnderTest());
// Whether terminal type `term` can hide the cursor (civis); where it cannot, the cursor always shows.
bool canHideCursor(const std::string& term = termUnderTest());

class TmuxSession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    std::string term = termUnderTest();
    std::vector<std::string> environment;  // extra "NAME=value" entries
  };

  static bool available();  // tmux is installed

  TmuxSession();
  ~TmuxSession();  // ends the private server and everything in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts a program (`argv[0]` a path) in `folder`. The pane stays open after the program ends, so its last
  // frame can still be read, and the exit status is kept.
  void start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
             const Options& options);
  void start(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    start(argv, folder, Options{});
  }
  // Starts an interactive shell with job control in `folder` (for suspend tests); programs are typed into it.
  void startShell(const std::filesystem::path& folder, const Options& options);

  void sendKeys(const std::vector<std::string>& names);  // tmux key names: "Up", "C-c", "Enter", "F1"...
  void type(std::string_view text);                      // literal text
  void follow(const std::vector<KeyStep>& steps);        // each step: wait for its text, send its keys
  void resize(int width, int height);

  Capture capture();
  // Polls until `ready` holds on two captures in a row that look the same (the screen has settled), or fails
  // the test at the deadline with the last screen.
  Capture waitFor(const std::function<bool(const Capture&)>& ready, std::string_view what,
                  std::chrono::milliseconds timeout = 15s);
  Capture waitForText(std::string_view text, std::chrono::milliseconds timeout = 15s);

  int programPid();  // of a program begun with `start`
  std::optional<ProgramEnd> programEnd();
  ProgramEnd waitForEnd(std::chrono::milliseconds timeout = 15s);
  // Presses a key again and again until the program ends (for key waits that first drop keys typed early).
  ProgramEnd pressUntilEnd(const std::string& key, std::chrono::milliseconds timeout = 15s);

  // Everything written to the terminal from now on is recorded; `recorded` returns it.
  void startRecording();
  std::string recorded() const;

  std::string tmux(const std::vector<std::string>& arguments);  // runs one tmux command on the private server

 private:
  std::filesystem::path folder_;  // socket, configuration, status file, recording
  std::string socket_;
  bool running_ = false;
  bool erasesInBackground_ = false;  // of the terminal type the program runs under
};

// Paths of the things under test, fixed at build time.
std::filesystem::path guideBinary();
std::filesystem::path formulatorBinary();
std::filesystem::path probeBinary();
std::filesystem::path dataFolder();

}  // namespace e2e
