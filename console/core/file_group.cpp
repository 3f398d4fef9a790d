// Replacing a group of files together: stage every new version, then rename them all under the folder lock.
#include "console/core/file_group.h"

#include <cerrno>
#include <memory>

#include "console/core/text_file.h"

namespace con {

namespace {

// Does not return, so callers go on to use a result straight after their check: stageAll
// dereferences made.file with no else branch.
[[noreturn]] void fail(FileHost& host, const std::string& name, const device::Failure& failure) {
  host.fail({failure.number, name + ": " + failure.why});
}

void writeAll(FileHost& host, const std::string& name, StagedFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const Transfer written = file.write(bytes);
    if (written.failure) fail(host, name, *written.failure);
    // Zero bytes with no failure would leave the view unchanged and the loop running forever, so
    // it is reported as ENOSPC, which becomes kDiskFull.
    if (written.bytes == 0)
      fail(host, name, fileFailure(ENOSPC, FileStep::Write));  // the disk takes nothing more
    // Handles short writes: if 4 of 10 bytes are taken, the next round offers the remaining 6.
    bytes.remove_prefix(written.bytes);
  }
}

}  // namespace

void replaceFiles(FileHostRef host, const std::string& lockName, const std::vector<NewVersion>& versions) {
  replaceFiles(host, host.host_.fileSystem(), lockName, versions);
}

namespace {

// Writes, finishes and keeps a staged new version of each file.
std::vector<std::unique_ptr<StagedFile>> stageAll(FileHost& host, FileSystem& files,
                                                  const std::vector<NewVersion>& versions) {
  // Each staged file removes its temporary file when dropped uncommitted, so an ending here (a failure,
  // thrown through this frame) leaves the folder as it was.
  std::vector<std::unique_ptr<StagedFile>> staged;
  staged.reserve(versions.size());
  for (const NewVersion& version : versions) {
    StageResult made = files.stage(version.name);
    if (!made.file) fail(host, version.name, *made.failure);
    writeAll(host, version.name, *made.file, version.bytes);
    // Finishing before the push means every file in the returned list is already synced and
    // closed, leaving only the rename to commit.
    if (const auto failure = made.file->finish()) fail(host, version.name, *failure);
    staged.push_back(std::move(made.file));
  }
  return staged;
}

// Needs staged[i] to belong to versions[i], which holds because stageAll pushes one file per
// version in order.
void commitAll(FileHost& host, const std::vector<std::unique_ptr<StagedFile>>& staged,
               const std::vector<NewVersion>& versions) {
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (const auto failure = staged[i]->commit()) fail(host, versions[i].name, *failure);
  }
}

}  // namespace

void replaceFiles(FileHostRef hostRef, FileSystem& files, const std::string& lockName,
                  const std::vector<NewVersion>& versions) {
  FileHost& host = hostRef.host_;
  // Staged before locking, so other writers do not wait while this group is written and synced.
  const std::vector<std::unique_ptr<StagedFile>> staged = stageAll(host, files, versions);
  // This local keeps the lock until the function ends, which covers all the renames.
  const LockResult locked = files.lock(lockName);
  if (!locked.lock) fail(host, lockName, *locked.failure);
  commitAll(host, staged, versions);
}

std::unique_ptr<FileLock> lockGroup(FileHostRef hostRef, const std::string& lockName) {
  LockResult locked = hostRef.host_.fileSystem().lock(lockName);
  if (!locked.lock) fail(hostRef.host_, lockName, *locked.failure);
  return std::move(locked.lock);
}

// host_ is declared before staged_ and so is set first; the staging reads it.
StagedGroup::StagedGroup(FileHostRef host, const std::vector<NewVersion>& versions)
    : host_(host.host_), staged_(stageAll(host_, host_.fileSystem(), versions)) {
  for (const NewVersion& version : versions) names_.push_back(version.name);
}

void StagedGroup::restage(const NewVersion& version) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // The new version is fully staged before the assignment drops the old one, so a failure leaves
    // the old one staged. A name not in the group changes nothing.
    if (names_[i] == version.name)
      staged_[i] = std::move(stageAll(host_, host_.fileSystem(), {version}).front());
  }
}

// The lock is not examined; the parameter makes the caller have one to pass.
void StagedGroup::commit(const FileLock& /*held*/) {
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    if (const auto failure = staged_[i]->commit()) fail(host_, names_[i], *failure);
  }
}

std::optional<FileStamp> fileStamp(FileHostRef host, const std::string& name) {
  return host.host_.fileSystem().stamp(name);
}

}  // namespace con
