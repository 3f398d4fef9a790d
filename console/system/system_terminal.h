// The real terminal behind the Terminal interface.
#pragma once

#include <memory>

#include "console/core/terminal.h"

namespace con {

std::unique_ptr<Terminal> makeSystemTerminal();

}  // namespace con
