// Whether the terminal on standard output can show the screen at all, asked before anything touches it.
#pragma once

namespace con::term {

enum class TerminalType {
  Usable,         // standard output is a terminal that can place the cursor, or is not a terminal at all
  Unset,          // TERM is unset or empty
  Unknown,        // terminfo has no entry for TERM
  CannotAddress,  // the entry has no cursor addressing (dumb, a hard-copy terminal)
};

// Reads the terminfo entry for TERM without writing anything or changing any mode. A usable entry stays
// loaded for the terminal session.
TerminalType checkTerminalType();

}  // namespace con::term
