// Threads of the operating system for the console's background work.
#pragma once

#include "console/core/workers.h"

namespace con {

Workers& systemWorkers();

}  // namespace con
