// Replacing a group of files: every new version or none, the renames only under the folder lock, and on the
// real file system the mode each new version gets.
#include "console/core/file_group.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "console/system/system_files.h"
#include "console/testing/headless_terminal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace con {
namespace {

namespace fs = std::filesystem;
using testing::Harness;
using testsupport::readBytes;
using testsupport::writeBytes;

// A folder in memory that can fail any step for one file, and keeps the order of the steps.
class MemoryFolder final : public FileSystem {
 public:
  enum class Step { Stage, Write, Finish, Lock, Commit };
  struct Fault {
    std::string name;  // the file (or lock file) that fails
    Step step;
    int error;
  };

  std::map<std::string, std::string> files;
  std::vector<std::string> steps;  // "finish a", "lock", "commit a", ...
  std::optional<Fault> fault;
  std::size_t chunk = SIZE_MAX;  // the most bytes one write takes
  int staging = 0;               // staged files not yet dropped

  OpenResult open(const std::string&, FileMode) override {
    return {nullptr, fileFailure(ENOSYS, FileStep::OpenOutput)};
  }
  bool isDirectory(const std::string&) override { return false; }

  StageResult stage(const std::string& name) override {
    if (auto failure = failing(name, Step::Stage)) return {nullptr, failure};
    return {std::make_unique<Staged>(*this, name)};
  }

  LockResult lock(const std::string& name) override {
    if (auto failure = failing(name, Step::Lock)) return {nullptr, failure};
    steps.push_back("lock");
    return {std::make_unique<FileLock>()};
  }

 private:
  // The fault's errno as the real file system reports it at that step.
  std::optional<device::Failure> failing(const std::string& name, Step step) const {
    if (!fault || fault->name != name || fault->step != step) return std::nullopt;
    const bool opening = step == Step::Stage || step == Step::Lock;
    const bool writing = step == Step::Write;
    return fileFailure(fault->error, opening   ? FileStep::OpenOutput
                                     : writing ? FileStep::Write
                                               : FileStep::Close);
  }

  class Staged final : public StagedFile {
   public:
    Staged(MemoryFolder& folder, std::string name) : folder_(folder), name_(std::move(name)) {
      ++folder_.staging;
    }
    ~Staged() override { --folder_.staging; }
    Transfer write(std::string_view bytes) override {
      const auto& fault = folder_.fault;
      if (fault && fault->name == name_ && fault->step == Step::Write) {
        if (fault->error == 0) return {0};  // the disk takes none
        return {0, folder_.failing(name_, Step::Write)};
      }
      const std::size_t n = std::min(bytes.size(), folder_.chunk);
      bytes_.append(bytes.substr(0, n));
      return {n};
    }
    std::optional<device::Failure> finish() override {
      folder_.steps.push_back("finish " + name_);
      return folder_.failing(name_, Step::Finish);
    }
    std::optional<device::Failure> commit() override {
      if (auto failure = folder_.failing(name_, Step::Commit)) return failure;
      folder_.steps.push_back("commit " + name_);
      folder_.files[name_] = bytes_;
      return std::nullopt;
    }

   private:
    MemoryFolder& folder_;
    std::string name_;
    std::string bytes_;
  };
};

const std::vector<NewVersion> kGroup = {
    {"recipe.xml", "new xml"}, {"recipe.prn", "new report"}, {"third", "3"}};
const std::map<std::string, std::string> kOld = {
    {"recipe.xml", "old xml"}, {"recipe.prn", "old report"}, {"third", "old"}};

TEST(FileGroup, EveryFileIsWrittenWholeBeforeTheLockAndTheRenamesInOrder) {
  MemoryFolder folder;
  folder.files = kOld;
  folder.chunk = 2;  // short writes are continued
  Harness h("KAVROLIN");
  EXPECT_EQ(h.run([&](Console& c) { replaceFiles(c, folder, ".lock", kGroup); }), -1);
  EXPECT_EQ(folder.files, (std::map<std::string, std::string>{
                              {"recipe.xml", "new xml"}, {"recipe.prn", "new report"}, {"third", "3"}}));
  EXPECT_EQ(folder.steps,
            (std::vector<std::string>{"finish recipe.xml", "finish recipe.prn", "finish third", "lock",
                                      "commit recipe.xml", "commit recipe.prn", "commit third"}));
  EXPECT_EQ(folder.staging, 0);
}

// A failure at any step before the renames keeps every old file, drops every staged one and names the file.
TEST(FileGroup, AFailureBeforeTheRenamesKeepsEveryOldFile) {
  using Step = MemoryFolder::Step;
  struct Case {
    MemoryFolder::Fault fault;
    const char* report;
    const char* errorLine;
  };
  const Case cases[] = {
      {{"recipe.prn", Step::Stage, EISDIR}, "Path/File access error", "recipe.prn: Is a directory"},
      {{"recipe.prn", Step::Stage, EACCES}, "Path/File access error", "recipe.prn: Permission denied"},
      {{"recipe.xml", Step::Write, ENOSPC}, "Disk full", "recipe.xml: No space left on device"},
      {{"recipe.prn", Step::Write, ENOSPC}, "Disk full", "recipe.prn: No space left on device"},
      {{"third", Step::Write, 0}, "Disk full", "third: No space left on device"},  // the disk takes nothing
      {{"third", Step::Finish, EIO}, "Device I/O error", "third: Input/output error"},
      {{".lock", Step::Lock, EROFS}, "Permission denied", ".lock: Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorLine);
    MemoryFolder folder;
    folder.files = kOld;
    folder.fault = c.fault;
    Harness h("KAVROLIN");
    h.terminal.setRedirected(true);
    EXPECT_EQ(h.run([&](Console& con) { replaceFiles(con, folder, ".lock", kGroup); }), exit_status::kFatal);
    EXPECT_NE(h.text().find(c.report), std::string::npos) << h.text();
    EXPECT_EQ(h.errorLine, c.errorLine);
    EXPECT_EQ(folder.files, kOld);
    EXPECT_EQ(folder.staging, 0);
  }
}

// A read-modify-write: every version staged before the lock, the changed one staged anew under it, then the
// renames; the version it replaced is dropped, and nothing is left staged.
TEST(FileGroup, AVersionStagedAgainUnderTheLockReplacesTheFirst) {
  MemoryFolder folder;
  folder.files = kOld;
  testing::HeadlessTerminal terminal;
  VirtualClock clock;
  Console console(Devices{terminal, clock, folder}, ProgramInfo{"KAVROLIN"});
  const int status = testing::runProgram(console, [&](Console& c) {
    StagedGroup group(c, kGroup);
    const std::unique_ptr<FileLock> held = lockGroup(c, ".lock");
    group.restage({"recipe.xml", "newer xml"});
    EXPECT_EQ(folder.staging, 3);
    group.commit(*held);
  });
  EXPECT_EQ(status, -1);
  EXPECT_EQ(folder.files, (std::map<std::string, std::string>{
                              {"recipe.xml", "newer xml"}, {"recipe.prn", "new report"}, {"third", "3"}}));
  EXPECT_EQ(folder.steps, (std::vector<std::string>{"finish recipe.xml", "finish recipe.prn", "finish third",
                                                    "lock", "finish recipe.xml", "commit recipe.xml",
                                                    "commit recipe.prn", "commit third"}));
  EXPECT_EQ(folder.staging, 0);
}

using testsupport::TempDir;

mode_t modeOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
  return st.st_mode;
}

mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int replaceInFolder(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    std::string* errorLine = nullptr) {
  std::vector<NewVersion> versions;
  for (const auto& [name, bytes] : files) versions.push_back({dir.file(name), bytes});
  Harness h("KAVROLIN");
  h.terminal.setRedirected(true);
  const int status =
      h.run([&](Console& c) { replaceFiles(c, systemFileSystem(), dir.file(".lock"), versions); });
  if (errorLine) *errorLine = h.errorLine;
  return status;
}

// A new version keeps the permission bits of the file it replaces but never its set-id bits, and a
// replaced symbolic link's target is neither consulted for the mode nor changed.
TEST(FileGroupOnDisk, NewVersionsKeepThePermissionBitsWithoutSetId) {
  TempDir dir;
  writeBytes(dir.file("setid"), "old");
  ::chmod(dir.file("setid").c_str(), 06755);
  writeBytes(dir.file("private"), "old");
  ::chmod(dir.file("private").c_str(), 0640);
  writeBytes(dir.file("target"), "target");
  ::chmod(dir.file("target").c_str(), 0700);
  fs::create_symlink(dir.file("target"), dir.file("link"));
  EXPECT_EQ(replaceInFolder(dir, {{"setid", "a"}, {"private", "b"}, {"link", "c"}, {"fresh", "d"}}), -1);
  EXPECT_EQ(modeOf(dir.file("setid")), S_IFREG | 0755);
  EXPECT_EQ(modeOf(dir.file("private")), S_IFREG | 0640);
  EXPECT_EQ(modeOf(dir.file("link")), S_IFREG | creationMode());
  EXPECT_EQ(modeOf(dir.file("fresh")), S_IFREG | creationMode());
  EXPECT_EQ(readBytes(dir.file("link")), "c");
  EXPECT_EQ(readBytes(dir.file("target")), "target");
  EXPECT_EQ(modeOf(dir.file("target")), S_IFREG | 0700);
}

// A folder in the way of the second file: the first keeps its old version and no temporary file is left.
TEST(FileGroupOnDisk, AFolderInTheWayKeepsTheOtherFileOld) {
  TempDir dir;
  writeBytes(dir.file("recipe.xml"), "old xml");
  fs::create_directory(dir.file("recipe.prn"));
  std::string errorLine;
  EXPECT_EQ(replaceInFolder(dir, {{"recipe.xml", "new xml"}, {"recipe.prn", "new report"}}, &errorLine),
            exit_status::kFatal);
  EXPECT_EQ(errorLine, dir.file("recipe.prn") + ": Is a directory");
  EXPECT_EQ(readBytes(dir.file("recipe.xml")), "old xml");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"recipe.prn", "recipe.xml"}));
}

// While another writer holds the folder's lock the group waits, whole but not renamed; it is renamed once the
// lock is released, and the lock is not kept after.
TEST(FileGroupOnDisk, TheRenamesWaitForTheFolderLock) {
  TempDir dir;
  writeBytes(dir.file("recipe.xml"), "old xml");
  writeBytes(dir.file("recipe.prn"), "old report");
  const int other = ::open(dir.file(".lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  int status = 0;
  std::thread writer([&] {
    status = replaceInFolder(dir, {{"recipe.xml", "new xml"}, {"recipe.prn", "new"}});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(readBytes(dir.file("recipe.xml")), "old xml");
  EXPECT_EQ(readBytes(dir.file("recipe.prn")), "old report");
  ::flock(other, LOCK_UN);
  writer.join();
  EXPECT_EQ(status, -1);
  EXPECT_EQ(readBytes(dir.file("recipe.xml")), "new xml");
  EXPECT_EQ(readBytes(dir.file("recipe.prn")), "new");
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the group let the lock go";
  ::close(other);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{".lock", "recipe.prn", "recipe.xml"}));
}

}  // namespace
}  // namespace con
