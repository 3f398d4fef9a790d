// Reading a file whole, bounded, through the file system port.
#include "console/core/whole_file.h"

#include <algorithm>

namespace con {

WholeFile readWholeFile(FileSystem& files, const std::string& name, std::size_t largest) {
  WholeFile result;
  OpenResult opened = files.open(name, FileMode::Input);
  if (!opened.handle) {
    // Only a name that is not there at all is a missing file; anything else is a file that cannot be read.
    result.found = !opened.failure || opened.failure->number != ErrorNumber::kFileNotFound;
    result.failure = std::move(opened.failure);
    return result;
  }
  result.found = true;
  // Steps from 4 KiB up to 64 KiB, so a small file costs a small buffer.
  constexpr std::size_t kLargestStep = 64 * 1024;
  std::size_t step = 4 * 1024;
  while (result.bytes.size() <= largest) {
    const std::size_t before = result.bytes.size();
    result.bytes.resize(before + step);
    const Transfer read = opened.handle->read(result.bytes.data() + before, step);
    step = std::min(2 * step, kLargestStep);
    result.bytes.resize(before + read.bytes);
    if (read.failure) {
      result.failure = read.failure;
      break;
    }
    if (read.bytes == 0) break;
  }
  opened.handle->close();  // an input file's close has nothing to report
  if (!result.failure && result.bytes.size() > largest) {
    result.tooLarge = true;
    result.bytes.resize(largest);
  }
  return result;
}

WholeFile readWholeFile(FileHostRef host, const std::string& name, std::size_t largest) {
  WholeFile result = readWholeFile(host.host_.fileSystem(), name, largest);
  if (result.found && result.failure)
    host.host_.fail({result.failure->number, name + ": " + result.failure->why});
  return result;
}

}  // namespace con
