// Whether the terminal on standard output can show the screen at all, asked before anything touches it.
#pragma once

#include <string>

namespace con::term {

enum class TerminalType {
  Usable,         // standard output is a terminal that can place the cursor, or is not a terminal at all
  Unset,          // TERM is unset or empty
  Unknown,        // terminfo has no entry for TERM
  Damaged,        // the entry's compiled file cannot be read safely
  CannotAddress,  // the entry has no cursor addressing (dumb, a hard-copy terminal)
  CannotClear,    // the entry has no way to clear the screen
};

struct TerminalCheck {
  TerminalType type = TerminalType::Usable;
  std::string file;  // the description's file, when it is Damaged
};

// Reads the terminfo entry for TERM without writing anything or changing any mode. The entry's file is
// checked before the terminfo library reads it. A usable entry stays loaded for the terminal session.
TerminalCheck checkTerminalType();

}  // namespace con::term
