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
// regular file instead of being followed, and the new file gets its mode as a StagedFile does (below). Files
// that must change together are replaced as a group instead (file_group.h).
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

// A new version of a file being made under a temporary name in the same folder. Nothing takes the name until
// commit; dropped uncommitted, the temporary file is removed and the previous file stays as it was. The new
// version gets the permission bits of the regular file it replaces (never its set-user-ID or set-group-ID
// bits; a symbolic link is replaced, not followed, so its target is not looked at), or what creating the file
// would give.
class StagedFile {
 public:
  virtual ~StagedFile() = default;
  // Bytes taken, which may be fewer than offered (a short write), or -errno.
  virtual long write(std::string_view bytes) = 0;
  // Puts the bytes on disk and closes the temporary file: 0, or the errno of the sync or the close.
  virtual int finish() = 0;
  // Renames the finished file over the name: 0, or errno. The name then holds the new version.
  virtual int commit() = 0;
};

struct StageResult {
  std::unique_ptr<StagedFile> file;  // null on failure
  int error = 0;                     // errno when file is null
};

// An exclusive lock held until it is dropped.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

struct LockResult {
  std::unique_ptr<FileLock> lock;  // null on failure
  int error = 0;                   // errno when lock is null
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
  // A new version of `name` (see StagedFile). A folder of that name is refused (EISDIR), and so is a
  // write-protected file, as an output open would refuse it.
  virtual StageResult stage(const std::string& name) = 0;
  // Waits for an exclusive lock on the lock file `name`, created when missing (an advisory lock that every
  // writer of a group of files takes, so two programs in one folder never mix their groups).
  virtual LockResult lock(const std::string& name) = 0;
};

}  // namespace con
