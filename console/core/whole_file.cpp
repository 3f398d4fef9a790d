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
  while (readChunk(*opened.handle, result, largest)) {
  }
  opened.handle->close();  // an input file's close has nothing to report
  return result;
}

bool readChunk(FileHandle& file, WholeFile& into, std::size_t largest) {
  // Steps from 4 KiB up to 64 KiB, each as large as what came before, so a small file costs a small buffer.
  constexpr std::size_t kSmallestStep = 4 * 1024;
  constexpr std::size_t kLargestStep = 64 * 1024;
  const std::size_t chunk = std::clamp(into.bytes.size(), kSmallestStep, kLargestStep);
  const std::size_t before = into.bytes.size();
  into.bytes.resize(before + chunk);
  const Transfer read = file.read(into.bytes.data() + before, chunk);
  into.bytes.resize(before + read.bytes);
  if (read.failure) {
    into.failure = read.failure;
    return false;
  }
  if (into.bytes.size() > largest) {
    into.tooLarge = true;
    into.bytes.resize(largest);
    return false;
  }
  return read.bytes != 0;
}

WholeFile readWholeFile(FileHostRef host, const std::string& name, std::size_t largest) {
  WholeFile result = readWholeFile(host.host_.fileSystem(), name, largest);
  if (result.found && result.failure)
    host.host_.fail({result.failure->number, name + ": " + result.failure->why});
  return result;
}

}  // namespace con
