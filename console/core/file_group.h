// Files that are replaced together: every one of them gets its new version, or none does.
#pragma once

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

}  // namespace con
