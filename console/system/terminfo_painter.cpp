// Reading the strings the cell painter needs from terminfo, with their delays as ncurses sends them.
#include "console/system/terminfo_painter.h"

#include <string>

// Last, and only here: ncurses defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace con::term {

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

namespace {

// Where `collectOutput` puts what `tputs` hands it.
std::string* collecting = nullptr;

int collectOutput(int ch) {
  collecting->push_back(static_cast<char>(ch));
  return ch;
}

// A capability as the terminal must receive it: delays such as "$<5>" turned into padding, as ncurses
// itself sends them.
std::string padded(const std::string& text) {
  std::string out;
  collecting = &out;
  tputs(text.c_str(), 1, collectOutput);
  collecting = nullptr;
  return out;
}

bool flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

// ncurses draws the cells on a terminal that cannot address the cursor, loses attributes on a move, spends
// cells on attributes, or cannot combine the attributes in use with colours.
std::unique_ptr<CellPainter> painterFor(ColourDepth depth) {
  const std::string cup = capability("cup"), reset = capability("sgr0"), clear = capability("clear");
  const std::string setaf = capability("setaf"), setab = capability("setab");
  const bool colours = depth != ColourDepth::Monochrome;
  if (cup.empty() || reset.empty() || clear.empty()) return nullptr;
  if (colours && (setaf.empty() || setab.empty())) return nullptr;
  if (!flag("msgr") || tigetnum("xmc") > 0) return nullptr;
  constexpr int kReverseBlinkBold = 4 | 8 | 32;  // their bits in no_color_video
  if (colours && tigetnum("ncv") > 0 && (tigetnum("ncv") & kReverseBlinkBold) != 0) return nullptr;

  PaintStrings strings;
  strings.cornerScrolls = flag("am") && !flag("xenl");
  strings.marginsOff = padded(capability("rmam"));
  strings.marginsOn = padded(capability("smam"));
  if (strings.marginsOff.empty() || strings.marginsOn.empty()) strings.marginsOff.clear();
  if (strings.cornerScrolls && strings.marginsOff.empty()) return nullptr;

  strings.cursorTo = [cup](int row, int col) { return padded(tiparm(cup.c_str(), row, col)); };
  if (const std::string vpa = capability("vpa"); !vpa.empty()) {
    strings.rowTo = [vpa](int row) { return padded(tiparm(vpa.c_str(), row)); };
  }
  if (const std::string hpa = capability("hpa"); !hpa.empty()) {
    strings.columnTo = [hpa](int col) { return padded(tiparm(hpa.c_str(), col)); };
  }
  strings.left = padded(capability("cub1"));
  if (colours) {
    strings.foreground = [setaf](int colour) { return padded(tiparm(setaf.c_str(), colour)); };
    strings.background = [setab](int colour) { return padded(tiparm(setab.c_str(), colour)); };
  }
  strings.defaultColours = padded(capability("op"));
  strings.reset = padded(reset);
  strings.bold = padded(capability("bold"));
  strings.blink = padded(capability("blink"));
  strings.reverse = padded(capability("rev"));
  strings.clear = padded(clear);
  return std::make_unique<CellPainter>(std::move(strings), depth);
}

}  // namespace con::term
