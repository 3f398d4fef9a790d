// The real files of the current working directory, behind the console's file interface.
#pragma once

#include "console/core/file_system.h"

namespace con {

FileSystem& systemFileSystem();

}  // namespace con
