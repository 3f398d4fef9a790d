// The operating system's files as TextFile uses them, behind an interface so tests can make them fail.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace con {

// Replace writes a whole new version of a file without ever exposing a partial one: the bytes go to a
// temporary file in the same folder, and a successful close renames it over the name, so at every moment
// the name holds either the previous file or all of the new one (a crash, a second writer in the same folder
// or a deleted file never leaves a mix). A handle dropped without close, or whose close fails, removes the
// temporary file and leaves the previous one. The name itself is replaced: a symbolic link there becomes a
// regular file instead of being followed. Writers of whole reports (such as recipe.prn) use it.
enum class FileMode { Input, Output, Append, Replace };

// One open file. Results carry the operating system's error number (errno) on failure.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Bytes read into buffer (0 at the physical end), or -errno.
  virtual long read(char* buffer, std::size_t size) = 0;
  // Bytes taken, which may be fewer than offered (a short write), or -errno.
  virtual long write(std::string_view bytes) = 0;
  // 0, or the errno of a failure the system reports only on close. For a Replace file this is the moment
  // the new version takes the name.
  virtual int close() = 0;
};

struct OpenResult {
  std::unique_ptr<FileHandle> handle;  // null on failure
  int error = 0;                       // errno when handle is null
  std::string reason = {};             // what was wrong, where the errno alone would not say it
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Input: the file must exist and be a regular file (a directory is EISDIR, anything else EINVAL with a
  // reason); the open never waits. Output: created or emptied. Append: at the end,
  // created when missing. Replace: as described at FileMode; a write-protected file of that name is
  // refused as Output would refuse it.
  virtual OpenResult open(const std::string& name, FileMode mode) = 0;
  // True when the name is an existing folder.
  virtual bool isDirectory(const std::string& name) = 0;
};

}  // namespace con
