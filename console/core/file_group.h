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

// For a group one of whose files is read, changed and written back (a read-modify-write): the lock file taken
// (waited for) and held until dropped, so no other writer comes between the read and the renames. A failure
// ends the run through the host, naming the lock file.
std::unique_ptr<FileLock> lockGroup(FileHostRef host, const std::string& lockName);
// As above, all or none, under the lock the caller holds from lockGroup.
void replaceFiles(FileHostRef host, const FileLock& held, const std::vector<NewVersion>& versions);

// The stamp of a file of the host's now (file_system.h), or nothing where it cannot be told.
std::optional<FileStamp> fileStamp(FileHostRef host, const std::string& name);

}  // namespace con
