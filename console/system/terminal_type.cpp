// The terminfo entry for TERM, looked up before the terminal is opened.
#include "console/system/terminal_type.h"

#include <unistd.h>

#include <cstdlib>

#include "console/system/terminfo_strings.h"

namespace con::term {

TerminalType checkTerminalType() {
  if (::isatty(STDOUT_FILENO) != 1) return TerminalType::Usable;  // redirected: nothing is drawn
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return TerminalType::Unset;
  if (!loadDescription(STDOUT_FILENO)) return TerminalType::Unknown;
  if (capability("cup").empty() || flagCapability("hc")) {
    unloadDescription();
    return TerminalType::CannotAddress;
  }
  return TerminalType::Usable;  // kept loaded: the session draws with this description
}

}  // namespace con::term
