// One file read whole into memory, up to a bound, for files a program parses as a document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/core/device_failure.h"
#include "console/core/file_system.h"
#include "console/core/ports.h"

namespace con {

// What reading a file whole found: the file missing, its bytes, or more bytes than the bound allowed.
struct WholeFile {
  bool found = false;     // false: no file of that name
  bool tooLarge = false;  // more than the bound: `bytes` holds only its beginning
  std::string bytes;
  std::optional<device::Failure> failure = std::nullopt;  // the file is there but could not be read
};

// Reads `name` whole, never more than `largest` bytes and one more to tell a larger file. Never ends a run.
WholeFile readWholeFile(FileSystem& files, const std::string& name, std::size_t largest);

// Reads the next chunk of `file` onto `into`: true while there may be more, false at the end, on a failure or
// once more than `largest` bytes came (`tooLarge`, the bytes cut to the bound).
bool readChunk(FileHandle& file, WholeFile& into, std::size_t largest);

// As above on the host's files; a file that is there but cannot be read ends the run through the host with
// the file's error, the line for standard error naming the file ("recipes.xml: Permission denied").
WholeFile readWholeFile(FileHostRef host, const std::string& name, std::size_t largest);

}  // namespace con
