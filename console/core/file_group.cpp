// Replacing a group of files together: stage every new version, then rename them all under the folder lock.
#include "console/core/file_group.h"

#include <cerrno>
#include <memory>
#include <system_error>

#include "console/core/text_file.h"

namespace con {

namespace {

[[noreturn]] void fail(FileHost& host, const std::string& name, int osError, FileStep step) {
  host.fail({fileErrorNumber(osError, step), name + ": " + std::generic_category().message(osError)});
}

void writeAll(FileHost& host, const std::string& name, StagedFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const long n = file.write(bytes);
    if (n < 0) fail(host, name, static_cast<int>(-n), FileStep::Write);
    if (n == 0) fail(host, name, ENOSPC, FileStep::Write);  // the disk takes nothing more
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void replaceFiles(FileHostRef host, const std::string& lockName, const std::vector<NewVersion>& versions) {
  replaceFiles(host, host.host_.fileSystem(), lockName, versions);
}

void replaceFiles(FileHostRef hostRef, FileSystem& files, const std::string& lockName,
                  const std::vector<NewVersion>& versions) {
  FileHost& host = hostRef.host_;
  // Each staged file removes its temporary file when dropped uncommitted, so an ending here (a failure,
  // thrown through this frame) leaves the folder as it was.
  std::vector<std::unique_ptr<StagedFile>> staged;
  staged.reserve(versions.size());
  for (const NewVersion& version : versions) {
    StageResult made = files.stage(version.name);
    if (!made.file) fail(host, version.name, made.error, FileStep::OpenOutput);
    writeAll(host, version.name, *made.file, version.bytes);
    if (const int error = made.file->finish(); error != 0) fail(host, version.name, error, FileStep::Close);
    staged.push_back(std::move(made.file));
  }
  const LockResult locked = files.lock(lockName);
  if (!locked.lock) fail(host, lockName, locked.error, FileStep::OpenOutput);
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (const int error = staged[i]->commit(); error != 0)
      fail(host, versions[i].name, error, FileStep::Close);
  }
}

}  // namespace con
