// The end-to-end harness: private tmux servers, captures parsed into cells, commands run without a shell.
#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/file_bytes.h"

// Each test works through a TmuxSession, which owns a private folder holding the socket,
// configuration, status file and recording. Its methods build tmux command lines and pass them to
// runCommand, which spawns without a shell and throws if the spawn fails. Screens come back as
// text that parseCapture turns into a grid of styled cells, and waitFor polls such captures until
// two in a row look the same. A program's pid and end come from the status file, not from tmux. A
// session must be started before keys are sent or screens read.
extern char** environ;

namespace e2e {
namespace {

// The environment for commands we start, without what would tie tmux to an outer session.
std::vector<std::string> cleanEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // The equals signs matter: a variable such as TMUX_TMPDIR only shares the prefix and is kept.
    if (entry.starts_with("TMUX=") || entry.starts_with("TMUX_PANE=")) continue;
    env.emplace_back(entry);
  }
  return env;
}

// Builds the null-terminated pointer array that posix_spawnp takes for arguments and environment.
// The pointers lead into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged while it is used.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// One SGR parameter list applied to a cell style.
void applySgr(std::string_view params, StyledCell& style) {
  std::vector<int> p;
  std::size_t at = 0;
  // The test is <= so that an empty field still counts as 0: an empty list gives {0}, a full
  // reset, and "1;" gives {1, 0}.
  while (at <= params.size()) {
    const std::size_t end = std::min(params.find_first_of(";:", at), params.size());
    p.push_back(end > at ? std::atoi(std::string(params.substr(at, end - at)).c_str()) : 0);
    at = end + 1;
  }
  // Codes apply from left to right, so a 0 undoes only what stands before it: "1;0;31" ends as
  // plain red.
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      style = StyledCell{" ", -1, -1, false, false, false};
    } else if (v == 1) {
      style.bold = true;
    } else if (v == 5) {
      style.blink = true;
    } else if (v == 7) {
      style.reverse = true;
    } else if (v == 22) {
      style.bold = false;
    } else if (v == 25) {
      style.blink = false;
    } else if (v == 27) {
      style.reverse = false;
    } else if (v >= 30 && v <= 37) {
      style.fg = v - 30;
    } else if (v >= 40 && v <= 47) {
      style.bg = v - 40;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the eight normal ones: 91 gives 9, where 31 gives 1.
      style.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      style.bg = v - 100 + 8;
    } else if (v == 39) {
      style.fg = -1;
    } else if (v == 49) {
      style.bg = -1;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? style.fg : style.bg) = p[i + 2];
      // Steps over the operands so they are not read as codes of their own. In "38;5;208;1" the
      // colour is 208 and the loop goes on at the 1; without the skip, the 5 would set blink.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? style.fg : style.bg) = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
      // The bit above the 24 colour bits keeps direct colours apart from palette numbers:
      // "38;2;0;0;5" is stored as 0x1000005, never as palette colour 5.
      i += 4;
    }
  }
}

// The number of bytes in a character, judged by its first byte alone. ASCII and stray continuation
// bytes give 1, so the parser moves forward whatever it meets.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Rows count from 1, and a row outside the grid throws from at(), row 0 included, since the index
// then wraps to a huge value.
std::string Capture::row(int r) const {
  std::string text;
  for (const auto& cell : cells.at(r - 1)) text += cell.glyph;
  // On a row of spaces alone the search gives npos, and npos + 1 is 0, so the whole text is
  // erased. No-break spaces are not trimmed.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Blank rows still add their line feed, so line n of the text is row n of the screen.
std::string Capture::text() const {
  std::string text;
  for (std::size_t r = 1; r <= cells.size(); ++r) {
    if (r > 1) text += '\n';
    text += row(static_cast<int>(r));
  }
  return text;
}

bool StyledCell::looksLike(const StyledCell& other) const {
  if (glyph != other.glyph || bg != other.bg || blink != other.blink || reverse != other.reverse)
    return false;
  // A blank (a space, a no-break space) not reversed shows no ink: its foreground and bold cannot be seen.
  const bool blank = glyph == " " || glyph == "\u00a0";
  // A reversed blank is filled with its foreground, so there the colour does count. A plain space
  // in bold white therefore looks like one in the default colour on the same background, but not
  // once both are reversed.
  return (blank && !reverse) || (fg == other.fg && bold == other.bold);
}

namespace {
// A blank tmux left out of the capture, on a terminal type that clears in the pen's background, shows some
// background not known here: it looks like any blank that neither blinks nor is reversed.
bool unknownBlank(const StyledCell& a, const StyledCell& b, bool erasesInBackground) {
  // Only an ordinary space passes here; a no-break space is something the program wrote.
  const auto plainBlank = [](const StyledCell& c) { return c.glyph == " " && !c.blink && !c.reverse; };
  return erasesInBackground && ((!a.reported && plainBlank(b)) || (!b.reported && plainBlank(a)));
}
}  // namespace

// Compares what a viewer could tell apart, not the stored fields; waitFor uses it to decide that
// the screen has settled.
bool Capture::sameLook(const Capture& other) const {
  // A hidden cursor is not seen wherever it is.
  if (cells.size() != other.cells.size() || cursorVisible != other.cursorVisible ||
      (cursorVisible && (cursorRow != other.cursorRow || cursorCol != other.cursorCol)) ||
      alternateScreen != other.alternateScreen) {
    return false;
  }
  for (std::size_t r = 0; r < cells.size(); ++r) {
    if (cells[r].size() != other.cells[r].size()) return false;
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      // Some terminals paint the cursor in its cell's foreground: that cell is compared whole.
      const StyledCell& a = cells[r][c];
      const StyledCell& b = other.cells[r][c];
      // The cursor position counts from 1 while the loops count from 0.
      const bool underCursor = cursorVisible && r + 1 == static_cast<std::size_t>(cursorRow) &&
                               c + 1 == static_cast<std::size_t>(cursorCol);
      // This comes before the cursor test, so a cell whose background is unknown is let through
      // even under the cursor.
      if (unknownBlank(a, b, erasesInBackground || other.erasesInBackground)) continue;
      // looksLike ignores the foreground and bold of a blank, so they are checked again for the
      // cell under a visible cursor.
      if (!a.looksLike(b) || (underCursor && (a.fg != b.fg || a.bold != b.bold))) return false;
    }
  }
  return true;
}

namespace {
// A cell of DEC's line-drawing set as it looks: tmux's captures give such cells as their byte, shifted out.
std::string lineDrawn(char byte) {
  static const std::map<char, std::string> glyphs = {
      {'j', "\u2518"}, {'k', "\u2510"}, {'l', "\u250c"}, {'m', "\u2514"}, {'n', "\u253c"},
      {'q', "\u2500"}, {'t', "\u251c"}, {'u', "\u2524"}, {'v', "\u2534"}, {'w', "\u252c"},
      {'x', "\u2502"}, {'a', "\u2592"}, {'0', "\u2588"}};
  const auto found = glyphs.find(byte);
  // Bytes without an entry stand for themselves, so a space or a digit such as '1' inside a
  // line-drawing run comes through unchanged.
  return found == glyphs.end() ? std::string(1, byte) : found->second;
}
}  // namespace

// Walks the text once, turning each character into a cell that copies the current style. The style
// and the line-drawing state live outside the row, so they carry across line feeds. The result has
// exactly `height` rows of `width` cells, whatever the length of the text.
Capture parseCapture(std::string_view text, int width, int height) {
  Capture capture;
  bool lineDrawing = false;
  StyledCell style;
  std::vector<StyledCell> row;
  StyledCell unreported;
  unreported.reported = false;
  auto endRow = [&] {
    // Fills a short row with cells marked as unreported, which is what unknownBlank looks for: a
    // row of 3 characters at width 80 gets 77 of them. A longer row is cut.
    row.resize(static_cast<std::size_t>(width), unreported);
    capture.cells.push_back(std::move(row));
    row.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      // Finds the final byte of the escape sequence, which lies between 0x40 and 0x7e. For ESC [ 1
      // ; 3 1 m the slice handed on is "1;31"; sequences ending in another letter are skipped
      // without effect.
      std::size_t j = i + 2;
      while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7e)) ++j;
      if (j < text.size() && text[j] == 'm') applySgr(text.substr(i + 2, j - i - 2), style);
      // If the sequence is cut off by the end of the text, this steps past the end and the loop
      // stops.
      i = j + 1;
    } else if (c == '\n') {
      endRow();
      ++i;
    } else if (c == 0x0e || c == 0x0f) {
      // Shift out (0x0e) begins line drawing and shift in (0x0f) ends it; neither takes up a cell.
      lineDrawing = c == 0x0e;
      ++i;
    } else {
      // The length is capped so that a character cut short at the end does not reach past the
      // text.
      const std::size_t n = std::min(utf8Length(c), text.size() - i);
      StyledCell cell = style;
      cell.glyph = lineDrawing && n == 1 ? lineDrawn(text[i]) : std::string(text.substr(i, n));
      row.push_back(std::move(cell));
      i += n;
    }
  }
  // A last line without a line feed still becomes a row; after a final line feed the row is empty
  // and none is added.
  if (!row.empty()) endRow();
  capture.cells.resize(static_cast<std::size_t>(height),
                       std::vector<StyledCell>(static_cast<std::size_t>(width), unreported));
  return capture;
}

std::string ProgramEnd::describe() const {
  return (signalled ? "killed by signal " : "exit status ") + std::to_string(code);
}

namespace {

// A write to a program's input that fails with EPIPE, instead of ending this process with SIGPIPE, when the
// program has already ended without reading it all.
ssize_t writeUnlessGone(int fd, const char* data, std::size_t size) {
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // Blocking holds the signal pending for this thread, so the failed write returns and can be
  // handled.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  const ssize_t n = ::write(fd, data, size);
  if (n < 0 && errno == EPIPE) {
    // Takes the pending SIGPIPE away before the old mask returns, or it would be delivered at that
    // moment. The zero timeout keeps this from hanging when no signal is pending.
    const timespec noWait{};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return n;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input, bool withErrors,
                         const std::filesystem::path& folder) {
  int in[2], out[2];
  // Close-on-exec leaves the child only the copies made by dup2. If it inherited the write end of
  // its own input, it would never see that input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (withErrors) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // posix_spawnp wants pointers to non-const characters, hence local copies. The pointer arrays
  // are temporaries, but they last until the call has returned.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = cleanEnvironment();
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args.at(0).c_str(), &actions, nullptr, pointers(args).data(),
                                     pointers(env).data());
  // The child has its own copies by now. The parent must close its ends as well: while it held
  // out[1] open, reading the output would never reach the end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (spawned != 0) {
    ::close(in[1]);
    ::close(out[0]);
    throw std::runtime_error("cannot start " + args.at(0) + ": " + std::strerror(spawned));
  }
  // Feed the input and collect the output together, so neither side can fill its pipe and stall.
  CommandResult result;
  std::size_t written = 0;
  int inFd = in[1];
  // With nothing to send, closing at once gives the program an immediate end of input.
  if (input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  // Only the end of the output, or a read error, ends the loop; finishing the input does not.
  for (;;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
    ::poll(fds, inFd >= 0 ? 2 : 1, -1);
    if (inFd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = writeUnlessGone(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // Closing tells the program that its input is complete. After a failed write the rest is
      // dropped, but the output is still collected.
      if (n < 0 || written == input.size()) {
        ::close(inFd);
        inFd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[8192];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (inFd >= 0) ::close(inFd);
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Follows the shell's convention for signals: a program killed by signal 9 gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ScratchFolder::ScratchFolder() {
  // mkdtemp writes the final name over the X's, so the pattern has to be a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tunvale-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code is used because an exception must not leave a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Only the file's name is kept, so files of the same name from different folders replace each
// other here.
void ScratchFolder::copyIn(const std::filesystem::path& file) {
  std::filesystem::copy_file(file, path_ / file.filename(),
                             std::filesystem::copy_options::overwrite_existing);
}

void ScratchFolder::copyAllFrom(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Subfolders and their contents are left out.
    if (entry.is_regular_file()) copyIn(entry.path());
  }
}

std::string termUnderTest() {
  const char* term = std::getenv("E2E_TERM");
  // An empty E2E_TERM counts as unset.
  return term != nullptr && *term != '\0' ? term : "tmux-256color";
}

std::ostream& operator<<(std::ostream& out, const Rendition& r) {
  return out << "fg " << r.fg << " bg " << r.bg << (r.bold ? " bold" : "") << (r.reverse ? " reverse" : "");
}

Rendition renditionOf(const StyledCell& cell) {
  return {cell.fg, cell.bg, cell.bold, cell.reverse};
}

namespace {
// What the tests need to know of a terminal type, from its terminfo description (read once per type).
struct TermFacts {
  // These defaults stay when tput fails, so such a type is treated as having no colours.
  int colours = 0;
  bool alternateScreen = false;
  bool hidesCursor = false;
};
const TermFacts& factsOf(const std::string& term) {
  // References handed out stay valid, since adding to a std::map does not move its existing
  // entries.
  static std::map<std::string, TermFacts> known;
  if (auto found = known.find(term); found != known.end()) return found->second;
  TermFacts facts;
  const CommandResult colours = runCommand({"tput", "-T", term, "colors"});
  // tput prints -1 for a type without colours, which becomes 0 here.
  if (colours.status == 0) facts.colours = std::max(0, std::atoi(colours.output.c_str()));
  const std::string description = runCommand({"infocmp", "-1", term}).output;
  // infocmp -1 puts each capability on its own line after a tab, so the tab and the equals sign
  // match the whole name.
  facts.alternateScreen = description.find("\tsmcup=") != std::string::npos;
  facts.hidesCursor = description.find("\tcivis=") != std::string::npos;
  return known.emplace(term, facts).first->second;
}

// The PC colours as the terminal is asked to show them: by 256-colour index (the nearest xterm colour to
// #000000 #0000AA #00AA00 #00AAAA #AA0000 #AA00AA #AA5500 #AAAAAA and their bright halves), and by SGR colour
// (the PC's blue-green-red bits in ANSI's red-green-blue order).
constexpr int kNearestXterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// Swaps the red and blue bits: PC blue, 1, becomes SGR 4, and PC red, 4, becomes SGR 1.
constexpr int kSgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

// The colours index the tables directly, so `fg` must be 0-15 and `bg` 0-7. PC colour 12 on 1
// gives 203 on 19 with 256 colours, 9 on 4 with 16, bold 1 on 4 with 8, and bold reverse in the
// default colours with fewer.
Rendition shownColours(int fg, int bg, const std::string& term) {
  const int colours = factsOf(term).colours;
  const bool bright = fg >= 8;
  if (colours >= 256) return {kNearestXterm[fg], kNearestXterm[bg], false, false};
  if (colours >= 16) return {(bright ? 8 : 0) + kSgrColour[fg % 8], kSgrColour[bg], false, false};
  if (colours >= 8) return {kSgrColour[fg % 8], kSgrColour[bg], bright, false};
  return {-1, -1, bright, bg != 0};
}

std::string colourMismatch(const StyledCell& cell, int fg, int bg, const std::string& term) {
  const Rendition expected = shownColours(fg, bg, term);
  Rendition shown = renditionOf(cell);
  const bool blank = (cell.glyph == " " || cell.glyph == "\u00a0") && !cell.reverse;
  // Takes over the expected foreground and bold so they cannot differ. Reverse is still compared:
  // where the type has no colours and `bg` is not black, a blank that is not reversed is a
  // mismatch.
  if (blank) {
    shown.fg = expected.fg;
    shown.bold = expected.bold;
  }
  if (shown == expected) return {};
  std::ostringstream out;
  out << "shows " << shown << ", expected " << expected << " (PC colour " << fg << " on " << bg << ")";
  return out.str();
}

bool hasAlternateScreen(const std::string& term) {
  return factsOf(term).alternateScreen;
}

bool canHideCursor(const std::string& term) {
  return factsOf(term).hidesCursor;
}

bool TmuxSession::available() {
  return runCommand({"tmux", "-V"}).status == 0;
}

// Only prepares the folder and configuration; the server starts with the first session.
TmuxSession::TmuxSession() {
  // Socket paths must stay short: a folder directly under /tmp.
  std::string pattern = "/tmp/tvt-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  socket_ = (folder_ / "s").string();
  std::ofstream conf(folder_ / "tmux.conf");
  // With no status line the pane gets the window's full height, and remain-on-exit keeps the last
  // frame readable after the program ends. The stream closes at the end of the constructor, so the
  // file is complete before tmux reads it.
  conf << "set -g status off\n"
          "set -g remain-on-exit on\n"
          "set -g default-terminal tmux-256color\n"
          "set -g history-limit 0\n";
}

TmuxSession::~TmuxSession() {
  // The server must be ended before the folder goes, since kill-server reaches it through the
  // socket there.
  if (running_) runCommand({"tmux", "-u", "-S", socket_, "kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// The configuration is passed every time but takes effect only when the command starts the server.
// Standard error is collected too, so that a failure's exception carries tmux's own message.
std::string TmuxSession::tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_, "-f", (folder_ / "tmux.conf").string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const CommandResult result = runCommand(argv, {}, true);
  if (result.status != 0) throw std::runtime_error("tmux " + arguments.at(0) + " failed: " + result.output);
  return result.output;
}

namespace {
// A detached session of the options' size in `folder`; what follows it is the pane's command, started through
// env with the terminal type, a UTF-8 locale (whatever the tests run under), the leak checker's suppressions
// and the options' extra variables, which may set another locale.
std::vector<std::string> newSession(const std::filesystem::path& folder,
                                    const TmuxSession::Options& options) {
  std::vector<std::string> args = {"new-session", "-d",
                                   "-s",          "e2e",
                                   "-x",          std::to_string(options.width),
                                   "-y",          std::to_string(options.height),
                                   "-c",          folder.string(),
                                   "--"};
  // LC_ALL and LC_CTYPE both outrank LANG, so they are removed for the UTF-8 setting to count.
  args.insert(args.end(),
              {"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_CTYPE", "LANG=C.UTF-8", "TERM=" + options.term,
               "LSAN_OPTIONS=suppressions=" E2E_LSAN_SUPPRESSIONS ":print_suppressions=0"});
  // These come last because env lets a later assignment win: a TERM or LANG given here replaces
  // the one above.
  args.insert(args.end(), options.environment.begin(), options.environment.end());
  return args;
}

// Whether a terminal type's description has bce: clearing fills with the pen's background.
bool clearsInBackground(const std::string& term) {
  // infocmp lists a yes-or-no capability as its bare name and a comma, hence no equals sign.
  return runCommand({"infocmp", "-1", term}).output.find("\tbce,") != std::string::npos;
}
}  // namespace

void TmuxSession::start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                        const Options& options) {
  erasesInBackground_ = clearsInBackground(options.term);
  std::vector<std::string> args = newSession(folder, options);
  // The launcher gets the status file's path first, then the program and its arguments. programPid
  // and programEnd read that file.
  args.push_back(E2E_LAUNCHER);
  args.push_back((folder_ / "status").string());
  args.insert(args.end(), argv.begin(), argv.end());
  tmux(args);
  running_ = true;
}

void TmuxSession::startShell(const std::filesystem::path& folder, const Options& options) {
  erasesInBackground_ = clearsInBackground(options.term);
  std::vector<std::string> args = newSession(folder, options);
  // PS1 is still an assignment for env; the command proper begins at bash. No launcher is
  // involved, so this start provides no status file for programPid or programEnd.
  for (const char* a : {"PS1=$ ", "/bin/bash", "--norc", "--noprofile", "-i"}) args.emplace_back(a);
  tmux(args);
  running_ = true;
}

void TmuxSession::sendKeys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e"};
  args.insert(args.end(), names.begin(), names.end());
  tmux(args);
}

void TmuxSession::type(std::string_view text) {
  // With -l the text is not looked up as key names: "Enter" types five letters.
  tmux({"send-keys", "-t", "e2e", "-l", std::string(text)});
}

void TmuxSession::resize(int width, int height) {
  tmux({"resize-window", "-t", "e2e", "-x", std::to_string(width), "-y", std::to_string(height)});
}

// Asks tmux twice, first for size and cursor, then for the contents. The program may draw in
// between, so one capture can mix two moments; waitFor guards against that by wanting two that
// agree.
Capture TmuxSession::capture() {
  const std::string state =
      tmux({"display-message", "-p", "-t", "e2e",
            "#{pane_width} #{pane_height} #{cursor_x} #{cursor_y} #{cursor_flag} #{alternate_on}"});
  int width = 0, height = 0, x = 0, y = 0, visible = 0, alternate = 0;
  // The order of reading must match the order of the fields in the format above.
  std::istringstream(state) >> width >> height >> x >> y >> visible >> alternate;
  Capture capture = parseCapture(tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"}), width, height);
  // tmux counts the cursor's position from 0, Capture from 1.
  capture.cursorRow = y + 1;
  capture.cursorCol = x + 1;
  capture.cursorVisible = visible != 0;
  capture.alternateScreen = alternate != 0;
  capture.erasesInBackground = erasesInBackground_;
  return capture;
}

Capture TmuxSession::waitFor(const std::function<bool(const Capture&)>& ready, std::string_view what,
                             std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<Capture> previous;
  for (;;) {
    Capture now = capture();
    // The first pass can never return, as there is nothing yet to compare with.
    if (ready(now) && previous && previous->sameLook(now)) return now;
    // The deadline is checked after the capture, so even a zero timeout looks at the screen once
    // and can report it.
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("timed out waiting for " + std::string(what) + "; the screen shows:\n" +
                               now.text());
    }
    previous = std::move(now);
    std::this_thread::sleep_for(20ms);  // poll interval, not a wait for something to happen
  }
}

Capture TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  // Rows are joined by line feeds, so a text that wraps onto the next row is not found unless the
  // line feed is part of it.
  return waitFor([&](const Capture& c) { return c.contains(text); }, "\"" + std::string(text) + "\"",
                 timeout);
}

namespace {
struct LauncherStatus {
  // Stays 0 until the launcher has reported a pid, which programPid takes as not started yet.
  int pid = 0;
  std::optional<ProgramEnd> end;
};
LauncherStatus readStatus(const std::filesystem::path& file) {
  LauncherStatus status;
  std::istringstream in(testsupport::readBytes(file));
  std::string word;
  int value = 0;
  // The file holds pairs of a word and a number, such as "pid 123" and "exit 0". Reading stops at
  // a word without its number, so an entry still lacking its number is ignored until a later poll.
  while (in >> word >> value) {
    if (word == "pid") status.pid = value;
    if (word == "exit") status.end = ProgramEnd{false, value};
    if (word == "signal") status.end = ProgramEnd{true, value};
  }
  return status;
}
}  // namespace

// Polls because start returns once tmux has the session, which may be before the launcher has
// written the pid.
int TmuxSession::programPid() {
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  for (;;) {
    const LauncherStatus status = readStatus(folder_ / "status");
    if (status.pid > 0) return status.pid;
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the program did not start");
    std::this_thread::sleep_for(20ms);
  }
}

// Empty while no end has been recorded.
std::optional<ProgramEnd> TmuxSession::programEnd() {
  return readStatus(folder_ / "status").end;
}

ProgramEnd TmuxSession::waitForEnd(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The end is looked for before the deadline, so a program that finished during the last sleep
    // still counts as ended.
    if (auto end = programEnd()) return *end;
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the program did not end; the screen shows:\n" + capture().text());
    }
    std::this_thread::sleep_for(20ms);
  }
}

ProgramEnd TmuxSession::pressUntilEnd(const std::string& key, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before each press, so a program that has already ended is sent no key.
    if (auto end = programEnd()) return *end;
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the program did not end; the screen shows:\n" + capture().text());
    }
    sendKeys({key});
    // Leaves the program time to act on the key before its end is looked for again.
    std::this_thread::sleep_for(100ms);
  }
}

void TmuxSession::startRecording() {
  const std::filesystem::path file = folder_ / "recording";
  // Creates the file at once, so it exists before any output arrives, and empties what an earlier
  // recording left.
  std::ofstream(file, std::ios::trunc).close();
  // -O passes on only what the program writes to the pane. exec makes cat take the shell's place,
  // so no extra process remains.
  tmux({"pipe-pane", "-O", "-t", "e2e", "exec cat >>'" + file.string() + "'"});
}

std::string TmuxSession::recorded() const {
  return testsupport::readBytes(folder_ / "recording");
}

std::filesystem::path guideBinary() {
  return E2E_GUIDE;
}
std::filesystem::path formulatorBinary() {
  return E2E_FORMULATOR;
}
std::filesystem::path probeBinary() {
  return E2E_PROBE;
}
std::filesystem::path dataFolder() {
  return E2E_DATA;
}

void TmuxSession::follow(const std::vector<KeyStep>& steps) {
  for (const KeyStep& step : steps) {
    // The wait also gives the previous step's keys time to take effect. Nothing waits after the
    // last step, so the caller has to wait for the screen it leads to.
    waitForText(step.waitText);
    sendKeys(step.keys);
  }
}

}  // namespace e2e
