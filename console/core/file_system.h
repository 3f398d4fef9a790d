// The operating system's files as TextFile uses them, behind an interface so tests can make them fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/device_failure.h"

namespace con {

// Which step of file handling met an operating-system error; the same errno can mean different things.
enum class FileStep { OpenInput, OpenOutput, Read, Write, Close };

// The run-time error number for an operating-system error (errno) met at a step.
ErrorNumber fileErrorNumber(int osError, FileStep step);

// How every file call fails: the error number of the errno at that step, and why in the system's own words
// ("No space left on device"), or `why` where the errno alone would not say it.
device::Failure fileFailure(int osError, FileStep step, std::string why = {});

// What one read or write did: the bytes moved, or the failure (and no bytes).
struct Transfer {
  std::size_t bytes = 0;
  std::optional<device::Failure> failure = std::nullopt;
};

// Replace writes a whole new version of a file without ever exposing a partial one: the bytes go to a
// temporary file in the same folder, and a successful close renames it over the name, so at every moment
// the name holds either the previous file or all of the new one (a crash, a second writer in the same folder
// or a deleted file never leaves a mix). A handle dropped without close, or whose close fails, removes the
// temporary file and leaves the previous one. The name itself is replaced: a symbolic link there becomes a
// regular file instead of being followed, and the new file gets its mode as a StagedFile does (below). Files
// that must change together are replaced as a group instead (file_group.h).
enum class FileMode { Input, Output, Append, Replace };

// One open file. Every call that fails gives back its device::Failure, made by fileFailure.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Bytes read into buffer (0 at the physical end), or the failure.
  virtual Transfer read(char* buffer, std::size_t size) = 0;
  // Bytes taken, which may be fewer than offered (a short write), or the failure.
  virtual Transfer write(std::string_view bytes) = 0;
  // Nothing, or a failure the system reports only on close. For a Replace file this is the moment the new
  // version takes the name.
  virtual std::optional<device::Failure> close() = 0;
};

// A new version of a file being made under a temporary name in the same folder. Nothing takes the name until
// commit; dropped uncommitted, the temporary file is removed and the previous file stays as it was. The new
// version gets the permission bits of the regular file it replaces (never its set-user-ID or set-group-ID
// bits; a symbolic link is replaced, not followed, so its target is not looked at), or what creating the file
// would give.
class StagedFile {
 public:
  virtual ~StagedFile() = default;
  // Bytes taken, which may be fewer than offered (a short write), or the failure.
  virtual Transfer write(std::string_view bytes) = 0;
  // Puts the bytes on disk and closes the temporary file: nothing, or the failure of the sync or the close.
  virtual std::optional<device::Failure> finish() = 0;
  // Renames the finished file over the name: nothing, or the failure. The name then holds the new version.
  virtual std::optional<device::Failure> commit() = 0;
};

struct StageResult {
  std::unique_ptr<StagedFile> file;                       // null on failure
  std::optional<device::Failure> failure = std::nullopt;  // set when file is null
};

// An exclusive lock held until it is dropped.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

struct LockResult {
  std::unique_ptr<FileLock> lock;                         // null on failure
  std::optional<device::Failure> failure = std::nullopt;  // set when lock is null
};

struct OpenResult {
  std::unique_ptr<FileHandle> handle;                     // null on failure
  std::optional<device::Failure> failure = std::nullopt;  // set when handle is null
};

// What tells one version of a file from the next: a replaced file has a new inode, and a file changed in
// place a new size or modification time. `exists` false: no file of that name (the rest 0).
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Input: the file must exist and be a regular file (a directory is EISDIR, anything else EINVAL with
  // what it is instead); the open never waits. Output: created or emptied. Append: at the end,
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
  // The stamp of the file `name` now (of a symbolic link's target), or nothing where it cannot be told, which
  // callers take as a change.
  virtual std::optional<FileStamp> stamp(const std::string& /*name*/) { return std::nullopt; }
};

}  // namespace con
