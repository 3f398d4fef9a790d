// The ncursesw renderer: cells as code page 437 glyphs, colours by the terminal's depth, a diff against
// what is shown so an unchanged screen costs nothing, the size notice, suspend and the last frame.
#include "console/system/curses_screen.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/core/cp437.h"
#include "console/terminal/frame_text.h"
#include "console/system/signals.h"
#include "console/system/terminfo_painter.h"

// Last, and only here: ncurses defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace con::term {
namespace {

// Wide characters need a UTF-8 character type; numbers and messages keep the "C" conventions.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

constexpr int kInsertCursorShape = 5;  // a blinking bar, so typing over and inserting look different
constexpr const char* kNoAutoWrap = "\x1b[?7l";
constexpr const char* kAutoWrap = "\x1b[?7h";

SCREEN* asScreen(void* screen) {
  return static_cast<SCREEN*>(screen);
}

// LINES and COLUMNS set to a size for as long as it lives, then put back as they were.
class SizeInEnvironment {
 public:
  SizeInEnvironment(bool active, const winsize& size) : active_(active) {
    if (!active_) return;
    for (int i = 0; i < 2; ++i) {
      const char* old = std::getenv(kNames[i]);
      if (old != nullptr) saved_[i] = old;
      ::setenv(kNames[i], std::to_string(i == 0 ? size.ws_row : size.ws_col).c_str(), 1);
    }
  }
  ~SizeInEnvironment() {
    if (!active_) return;
    for (int i = 0; i < 2; ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  SizeInEnvironment(const SizeInEnvironment&) = delete;
  SizeInEnvironment& operator=(const SizeInEnvironment&) = delete;

 private:
  static constexpr const char* kNames[2] = {"LINES", "COLUMNS"};
  bool active_;
  std::optional<std::string> saved_[2];
};

void writeOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::unique_ptr<CursesScreen> CursesScreen::open(bool keyboardIsTerminal) {
  useUtf8Characters();
  std::unique_ptr<CursesScreen> self(new CursesScreen);
  if (!keyboardIsTerminal) {
    // Keys come from elsewhere: keep typing on this terminal from echoing into the screen, but let Ctrl+C
    // send its signal.
    self->quietModes_ = std::make_unique<TerminalModes>(STDOUT_FILENO);
    if (self->quietModes_->saved()) saveModesForCrash(STDOUT_FILENO, *self->quietModes_->saved());
    self->quietModes_->makeRaw(true);
  }
  // ncurses flushes its output every line; collect an update in a pipe and pass it on in one write. The pipe
  // must hold the largest update (a full frame is well under 100 KiB).
  std::FILE* output = stdout;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) == 0) {
    if (::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20) >= (1 << 18) && ::fcntl(fds[0], F_SETFL, O_NONBLOCK) == 0) {
      self->pipeRead_ = fds[0];
      self->pipeWrite_ = ::fdopen(fds[1], "w");
    }
    if (self->pipeWrite_ == nullptr) {
      ::close(fds[0]);
      ::close(fds[1]);
      self->pipeRead_ = -1;
    } else {
      output = self->pipeWrite_;
    }
  }
  SCREEN* screen = nullptr;
  {
    // ncurses cannot see the terminal's size through the pipe, and would set up its scrolling region for the
    // size terminfo guesses: tell it the real one the way it reads it, for the moment it starts.
    winsize size{};
    const bool sized = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    const SizeInEnvironment told(sized && self->pipeWrite_ != nullptr, size);
    screen = newterm(nullptr, output, stdin);
  }
  if (screen == nullptr) return nullptr;
  self->screen_ = screen;
  set_term(screen);
  if (self->pipeWrite_ == nullptr) {
    // Writing directly, ncurses owns the terminal's modes. Keys from elsewhere: Ctrl+C keeps its signal.
    if (keyboardIsTerminal) {
      raw();
    } else {
      cbreak();
    }
    noecho();
  }
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // we read the keyboard ourselves; never cut an update short for waiting input
  if (has_colors()) start_color();
  self->depth_ = depthFor(has_colors(), COLORS);
  if (self->depth_ == ColourDepth::Colours8) {
    // Only 64 pairs: let pair 0 be light grey on black so all 64 combinations fit.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    self->pairs_[{COLOR_WHITE, COLOR_BLACK}] = 0;
  } else if (self->depth_ != ColourDepth::Monochrome) {
    use_default_colors();  // around a larger terminal's 80 x 25 and under the size notice: its own colours
  }
  self->painter_ = painterFor(self->depth_);
  if (self->painter_) self->painter_->setSize(LINES, COLS);
  self->hasAlternateScreen_ = !capability("rmcup").empty();
  const std::string shape = capability("Ss");
  self->hasCursorShape_ = !shape.empty();

  // Between updates the attributes of the last cell drawn stay set: a crash puts colours back too.
  std::string restore = capability("op") + capability("sgr0") + capability("cnorm");
  if (self->hasCursorShape_) restore += tiparm(shape.c_str(), 0);
  restore += capability("rmcup");
  armCrashRestore(STDOUT_FILENO, restore);

  self->tooSmall_ = LINES < Screen::kRows || COLS < Screen::kCols;
  if (self->tooSmall_) self->drawNotice();
  self->flush();
  return self;
}

CursesScreen::~CursesScreen() {
  if (!finished_ && screen_ != nullptr) {
    handOverToCurses();
    endwin();
    flush();
    delscreen(asScreen(screen_));
  }
  if (pipeWrite_ != nullptr) std::fclose(pipeWrite_);
  if (pipeRead_ >= 0) ::close(pipeRead_);
  if (quietModes_) quietModes_->restore();
}

void CursesScreen::takeCursesOutput() {
  if (pipeRead_ < 0) return;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(pipeRead_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

void CursesScreen::handOverToCurses() {
  if (!painter_ || !painterWrote_) return;
  // ncurses believes the attributes normal after its own updates, and moves from where it left the cursor.
  pending_ += painter_->resetAttributes();
  painter_->forget();
  painterWrote_ = false;
  if (pipeRead_ < 0) flush();  // ncurses writes straight to the terminal: ours must be there first
}

void CursesScreen::flush() {
  takeCursesOutput();
  std::string bytes;
  bytes.swap(pending_);
  writeOut(bytes);
}

short CursesScreen::pairFor(int foreground, int background) {
  if (depth_ == ColourDepth::Monochrome) return 0;
  auto found = pairs_.find({foreground, background});
  if (found != pairs_.end()) return found->second;
  if (nextPair_ >= COLOR_PAIRS) return 0;
  const short pair = nextPair_++;
  init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
  pairs_[{foreground, background}] = pair;
  return pair;
}

void CursesScreen::drawCell(int row, int col, const Cell& cell) {
  const CellStyle style = styleOf(cell, depth_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  const wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t wide;
  setcchar(&wide, glyph, attrs, pairFor(style.foreground, style.background), nullptr);
  mvwadd_wch(stdscr, row - 1, col - 1, &wide);  // ERR at the bottom-right corner, but the cell is drawn
}

void CursesScreen::showCursor(const Screen& model) {
  // Insert mode shows another cursor shape; a terminal that cannot change shapes gets its "very visible" one.
  const bool insert = model.cursorVisible() && model.insertCursor();
  const int visibility = !model.cursorVisible() ? 0 : (insert && !hasCursorShape_) ? 2 : 1;
  if (visibility != shownCursor_) {
    curs_set(visibility);
    shownCursor_ = visibility;
  }
  takeCursesOutput();
  if (hasCursorShape_ && insert != insertShape_) {
    pending_ += tiparm(capability("Ss").c_str(), insert ? kInsertCursorShape : 0);
    insertShape_ = insert;
  }
  if (painter_) {
    pending_ += painter_->moveTo(model.row() - 1, model.visibleCol() - 1);
  } else {
    wmove(stdscr, model.row() - 1, model.visibleCol() - 1);
  }
}

void CursesScreen::presentPainted(const Screen& model) {
  if (!drawnValid_) {
    // ncurses enters (or enters again) the screen its own way first: modes, alternate screen, a clear.
    // The cells are then painted over it.
    handOverToCurses();
    wnoutrefresh(stdscr);
    doupdate();
    takeCursesOutput();
  }
  const std::string cells = painter_->paint(drawnValid_ ? &drawn_ : nullptr, model);
  const bool cursorChanged = drawn_.row() != model.row() || drawn_.visibleCol() != model.visibleCol() ||
                             drawn_.cursorVisible() != model.cursorVisible() ||
                             drawn_.insertCursor() != model.insertCursor();
  if (drawnValid_ && cells.empty() && !cursorChanged) return;
  pending_ += cells;
  painterWrote_ = true;
  drawn_ = model;
  drawnValid_ = true;
  showCursor(model);
  flush();
}

void CursesScreen::present(const Screen& model) {
  model_ = model;
  haveModel_ = true;
  if (tooSmall_ || finished_) return;
  if (painter_) {
    presentPainted(model);
    return;
  }
  bool changed = !drawnValid_;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = model.at(row, col);
      if (drawnValid_ && drawn_.at(row, col) == cell) continue;
      drawCell(row, col, cell);
      changed = true;
    }
  }
  changed = changed || drawn_.row() != model.row() || drawn_.visibleCol() != model.visibleCol() ||
            drawn_.cursorVisible() != model.cursorVisible() || drawn_.insertCursor() != model.insertCursor();
  if (!changed) return;
  drawn_ = model;
  drawnValid_ = true;
  showCursor(model);
  wnoutrefresh(stdscr);
  doupdate();
  flush();
}

void CursesScreen::drawNotice() {
  handOverToCurses();
  werase(stdscr);
  const std::string text =
      "needs 80 x 25, this terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES);
  const int width = COLS > 0 ? COLS : 1;
  const int lines = static_cast<int>((text.size() + width - 1) / width);
  int row = LINES > lines ? (LINES - lines) / 2 : 0;
  for (std::size_t at = 0; at < text.size() && row < LINES; at += width, ++row) {
    const std::string piece = text.substr(at, width);
    const int col = COLS > static_cast<int>(piece.size()) ? (COLS - static_cast<int>(piece.size())) / 2 : 0;
    mvwaddnstr(stdscr, row, col, piece.c_str(), static_cast<int>(piece.size()));
  }
  curs_set(0);
  shownCursor_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
  flush();
}

void CursesScreen::resized() {
  if (finished_) return;
  handOverToCurses();
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  tooSmall_ = LINES < Screen::kRows || COLS < Screen::kCols;
  if (painter_) painter_->setSize(LINES, COLS);
  werase(stdscr);
  clearok(curscr, TRUE);  // repaint everything: what the terminal shows is not known any more
  drawnValid_ = false;
  shownCursor_ = -1;
  if (tooSmall_) {
    drawNotice();
  } else if (haveModel_) {
    const Screen model = model_;
    present(model);
  } else {
    wnoutrefresh(stdscr);
    doupdate();
    flush();
  }
}

void CursesScreen::leave() {
  if (finished_ || isendwin()) return;
  handOverToCurses();
  if (insertShape_ && hasCursorShape_) pending_ += tiparm(capability("Ss").c_str(), 0);
  insertShape_ = false;
  endwin();
  flush();
  if (quietModes_) quietModes_->restore();
}

void CursesScreen::comeBack() {
  if (finished_) return;
  if (quietModes_) quietModes_->makeRaw(true);
  if (!isendwin() && pipeWrite_ == nullptr) reset_prog_mode();  // stopped from outside: modes back
  insertShape_ = false;
  resized();  // the size may have changed meanwhile; everything is drawn again
}

void CursesScreen::bell() {
  if (finished_) return;
  beep();
  flush();
}

void CursesScreen::finish(const Screen& model) {
  if (finished_) return;
  // The whole screen scrolls again for the shell (ncurses may have set a region for an older size).
  const std::string region = capability("csr");
  if (!region.empty() && !isendwin()) pending_ += tiparm(region.c_str(), 0, LINES - 1);
  flush();
  leave();
  finished_ = true;
  // The program has left the alternate screen: paint the last frame again on the normal one, above the
  // shell's next prompt. Without an alternate screen the frame is still there, but leaving has cleared part
  // of its last row: paint it over itself from the top, so the prompt comes right below it.
  const std::string frame = kNoAutoWrap + styledScreenText(model, depth_) + kAutoWrap;
  writeOut(hasAlternateScreen_ ? frame : "\x1b[H" + frame);
  delscreen(asScreen(screen_));
  screen_ = nullptr;
  flush();
}

}  // namespace con::term
