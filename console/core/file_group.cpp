// Replacing a group of files together: stage every new version, then rename them all under the folder lock.
#include "console/core/file_group.h"

#include <cerrno>
#include <memory>

#include "console/core/text_file.h"

namespace con {

namespace {

[[noreturn]] void fail(FileHost& host, const std::string& name, const device::Failure& failure) {
  host.fail({failure.number, name + ": " + failure.why});
}

void writeAll(FileHost& host, const std::string& name, StagedFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const Transfer written = file.write(bytes);
    if (written.failure) fail(host, name, *written.failure);
    if (written.bytes == 0)
      fail(host, name, fileFailure(ENOSPC, FileStep::Write));  // the disk takes nothing more
    bytes.remove_prefix(written.bytes);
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
    if (!made.file) fail(host, version.name, *made.failure);
    writeAll(host, version.name, *made.file, version.bytes);
    if (const auto failure = made.file->finish()) fail(host, version.name, *failure);
    staged.push_back(std::move(made.file));
  }
  const LockResult locked = files.lock(lockName);
  if (!locked.lock) fail(host, lockName, *locked.failure);
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (const auto failure = staged[i]->commit()) fail(host, versions[i].name, *failure);
  }
}

}  // namespace con
