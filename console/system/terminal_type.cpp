// The terminfo entry for TERM, looked up before the terminal is opened.
#include "console/system/terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace con::term {

TerminalType checkTerminalType() {
  if (::isatty(STDOUT_FILENO) != 1) return TerminalType::Usable;  // redirected: nothing is drawn
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return TerminalType::Unset;
  int found = 0;
  if (setupterm(type, STDOUT_FILENO, &found) != OK) return TerminalType::Unknown;
  const char* address = tigetstr("cup");
  const bool canAddress =
      address != nullptr && address != reinterpret_cast<char*>(-1) && tigetflag("hc") <= 0;
  del_curterm(cur_term);  // also leaves no current entry behind
  return canAddress ? TerminalType::Usable : TerminalType::CannotAddress;
}

}  // namespace con::term
