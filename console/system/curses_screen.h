// The ncursesw renderer: draws the model's cells as glyphs in their colours, and only what changed.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "console/core/screen.h"
#include "console/terminal/cell_painter.h"
#include "console/system/keyboard.h"
#include "console/terminal/palette.h"

namespace con::term {

class CursesScreen {
 public:
  // Takes over the terminal on standard output; nothing when its type is unknown. `keyboardIsTerminal`: the
  // keyboard's owner sets the terminal's modes; otherwise this screen silences echo on it itself.
  static std::unique_ptr<CursesScreen> open(bool keyboardIsTerminal);
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  void present(const Screen& model);  // one write with what changed; nothing when nothing did
  void resized();                     // the terminal's size changed: redraw, or show the size notice
  void leave();                       // restore the terminal for a suspend
  void comeBack();                    // after a suspend or an outside stop: modes back, everything redrawn
  void bell();
  // Restores the terminal for good and repaints the last frame on the normal screen.
  void finish(const Screen& model);
  ColourDepth depth() const { return depth_; }

 private:
  CursesScreen() = default;
  void drawCell(int row, int col, const Cell& cell);
  void showCursor(const Screen& model);
  void presentPainted(const Screen& model);
  void drawNotice();
  short pairFor(int foreground, int background);
  void takeCursesOutput();  // what ncurses has written so far, onto `pending_`
  void handOverToCurses();  // before ncurses writes: the terminal's attributes back to what it assumes
  void flush();             // hands `pending_` and what ncurses produced since to the terminal in one write

  void* screen_ = nullptr;  // the ncurses SCREEN
  // ncurses writes into this pipe and the renderer passes each update on whole: ncurses alone would send a
  // frame line by line. -1 when the pipe could not be made big enough; ncurses then writes directly.
  int pipeRead_ = -1;
  std::FILE* pipeWrite_ = nullptr;
  std::unique_ptr<TerminalModes> quietModes_;  // the screen's modes when the keyboard is elsewhere
  std::string pending_;  // the next write: ncurses' output and our own sequences, in order
  // Draws the cells itself where the terminal allows, so an update leaves the attributes of its last cell
  // set and the next one starts from them; null where ncurses draws them.
  std::unique_ptr<CellPainter> painter_;
  bool painterWrote_ = false;  // since ncurses last wrote
  ColourDepth depth_ = ColourDepth::Monochrome;
  Screen drawn_;  // what the terminal shows, when `drawnValid_`
  bool drawnValid_ = false;
  Screen model_;  // the last model presented, for redraws
  bool haveModel_ = false;
  bool tooSmall_ = false;
  bool hasAlternateScreen_ = false;
  bool hasCursorShape_ = false;
  int shownCursor_ = -1;  // curs_set value last used (-1 unknown)
  bool insertShape_ = false;
  std::map<std::pair<int, int>, short> pairs_;
  short nextPair_ = 1;
  bool finished_ = false;
};

}  // namespace con::term
