// Files that are replaced together: every one of them gets its new version, or none does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/core/file_system.h"
#include "console/core/ports.h"

namespace con {

struct NewVersion {
  std::string name;
  std::string bytes;
};

// Replaces each file of `versions` with its bytes, all or none. Every new version is written whole and synced
// under a temporary name first; only when all of them are whole is the lock file `lockName` taken (an flock,
// waited for) and the versions renamed into place in their order, so two programs writing the same group in
// one folder never leave it mixed. A failure before the renames leaves every previous file as it was and ends
// the run through the host with the file's error, the line for standard error naming the file that failed
// ("recipe.prn: Is a directory"). Files come from the host unless given.
void replaceFiles(FileHostRef host, const std::string& lockName, const std::vector<NewVersion>& versions);
void replaceFiles(FileHostRef host, FileSystem& files, const std::string& lockName,
                  const std::vector<NewVersion>& versions);

// For a group one of whose files is read, changed and written back (a read-modify-write): every new version
// staged first as replaceFiles stages them, then the lock taken (lockGroup) and held while the file is read
// again and, where it changed, staged anew (restage), through the renames (commit). Dropped uncommitted,
// every temporary file is removed and the previous files stay. Failures end the run through the host, naming
// the file.
class StagedGroup {
 public:
  StagedGroup(FileHostRef host, const std::vector<NewVersion>& versions);
  // Stages `version` again in place of the staged one of the same name.
  void restage(const NewVersion& version);
  // Renames every version into place in order, under the lock the caller holds.
  void commit(const FileLock& held);

 private:
  FileHost& host_;
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<StagedFile>> staged_;
};

// The lock file taken (an flock, waited for) and held until dropped.
std::unique_ptr<FileLock> lockGroup(FileHostRef host, const std::string& lockName);

// The stamp of a file of the host's now (file_system.h), or nothing where it cannot be told.
std::optional<FileStamp> fileStamp(FileHostRef host, const std::string& name);

}  // namespace con
