// The real file system under TextFile: POSIX open/read/write/close, with interrupted calls retried, the
// staged new versions (a temporary file in the same folder, synced, then renamed over the name) and the
// folder lock of a group of files.
#include "console/system/system_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace con {

namespace {

class PosixFile final : public FileHandle {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  Transfer read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return {static_cast<std::size_t>(n)};
      if (errno != EINTR) return {0, fileFailure(errno, FileStep::Read)};
    }
  }

  Transfer write(std::string_view bytes) override {
    for (;;) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n >= 0) return {static_cast<std::size_t>(n)};
      if (errno != EINTR) return {0, fileFailure(errno, FileStep::Write)};
    }
  }

  int fd() const { return fd_; }

  std::optional<device::Failure> close() override {
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(fd) == 0 || errno == EINTR) return std::nullopt;
    return fileFailure(errno, FileStep::Close);
  }

 private:
  int fd_;
};

// What a file that is not a regular file is, for the report.
std::string kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "of an unknown kind";
}

// The folder part of a name, with its slash ("" for a bare name), so the temporary file lands beside it.
std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The permission bits a new version gets: those of the regular file it replaces without the set-id bits (a
// copy the user makes must not turn into a program that runs as someone else), or what creating it would
// give. lstat, so a symbolic link in the name says nothing of the mode.
mode_t permissionsFor(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A new version of a file under a temporary name beside it, renamed over the real one by commit().
class PosixStagedFile final : public StagedFile {
 public:
  PosixStagedFile(int fd, std::string temporary, std::string name)
      : file_(fd), temporary_(std::move(temporary)), name_(std::move(name)) {}
  ~PosixStagedFile() override {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  PosixStagedFile(const PosixStagedFile&) = delete;
  PosixStagedFile& operator=(const PosixStagedFile&) = delete;

  Transfer write(std::string_view bytes) override { return file_.write(bytes); }

  std::optional<device::Failure> finish() override {
    // On disk before it takes the name, so not even a power cut leaves an empty or partial file there.
    const int synced = ::fsync(file_.fd()) == 0 || errno == EINVAL ? 0 : errno;
    std::optional<device::Failure> closed = file_.close();
    if (synced != 0) return fileFailure(synced, FileStep::Close);
    return closed;
  }

  std::optional<device::Failure> commit() override {
    if (::rename(temporary_.c_str(), name_.c_str()) != 0) return fileFailure(errno, FileStep::Close);
    temporary_.clear();  // it is the file now; nothing to remove
    return std::nullopt;
  }

 private:
  PosixFile file_;
  std::string temporary_;  // removed unless commit() put it in place
  std::string name_;
};

// A new version that cannot be started fails as an output open would.
StageResult notStaged(int osError) {
  return {nullptr, fileFailure(osError, FileStep::OpenOutput)};
}

StageResult stageFile(const std::string& name) {
  // A write-protected file is refused as an output open would refuse it, though the folder would allow the
  // rename. A symbolic link is replaced, not followed, so its target is not looked at.
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return notStaged(EISDIR);
    if (S_ISREG(st.st_mode) && ::access(name.c_str(), W_OK) != 0) return notStaged(errno);
  }
  const std::string folder = folderOf(name);
  std::string temporary = folder + "." + name.substr(folder.size()) + ".XXXXXX";
  int fd;
  do {
    fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return notStaged(errno);
  auto file = std::make_unique<PosixStagedFile>(fd, temporary, name);
  if (::fchmod(fd, permissionsFor(name)) != 0) return notStaged(errno);
  return {std::move(file)};
}

// The one-file Replace mode: a staged version that close() finishes and commits.
class ReplacingFile final : public FileHandle {
 public:
  explicit ReplacingFile(std::unique_ptr<StagedFile> staged) : staged_(std::move(staged)) {}

  Transfer read(char*, std::size_t) override { return {0, fileFailure(EBADF, FileStep::Read)}; }
  Transfer write(std::string_view bytes) override { return staged_->write(bytes); }

  std::optional<device::Failure> close() override {
    if (std::optional<device::Failure> finished = staged_->finish()) return finished;
    return staged_->commit();
  }

 private:
  std::unique_ptr<StagedFile> staged_;
};

OpenResult openReplacing(const std::string& name) {
  StageResult staged = stageFile(name);
  if (!staged.file) return {nullptr, std::move(staged.failure)};
  return {std::make_unique<ReplacingFile>(std::move(staged.file))};
}

// An flock on an open lock file, released when the descriptor closes.
class PosixLock final : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  int fd_;
};

LockResult notLocked(int osError) {
  return {nullptr, fileFailure(osError, FileStep::OpenOutput)};
}

LockResult lockFile(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return notLocked(errno);
  auto lock = std::make_unique<PosixLock>(fd);
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) return notLocked(errno);
  return {std::move(lock)};
}

class PosixFileSystem final : public FileSystem {
 public:
  OpenResult open(const std::string& name, FileMode mode) override {
    if (mode == FileMode::Replace) return openReplacing(name);
    int flags = O_CLOEXEC;
    switch (mode) {
      case FileMode::Input:
        // Not waiting for a writer: a named pipe or a device is refused below instead of hanging the open.
        flags |= O_RDONLY | O_NONBLOCK;
        break;
      case FileMode::Output:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
      case FileMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
      case FileMode::Replace:
        break;
    }
    int fd;
    do {
      fd = ::open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    const FileStep step = mode == FileMode::Input ? FileStep::OpenInput : FileStep::OpenOutput;
    if (fd < 0) return {nullptr, fileFailure(errno, step)};
    auto file = std::make_unique<PosixFile>(fd);
    if (mode != FileMode::Input) return {std::move(file)};
    // A directory opens for reading on Linux; it is no text file. Nor is a pipe, a socket or a device (such
    // as /dev/zero behind a link), whose reads may block or never end.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {nullptr, fileFailure(errno, step)};
    if (S_ISDIR(st.st_mode)) return {nullptr, fileFailure(EISDIR, step)};
    if (!S_ISREG(st.st_mode)) {
      return {nullptr, fileFailure(EINVAL, step, "not a regular file but " + kindOf(st.st_mode))};
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
      return {nullptr, fileFailure(errno, step)};
    return {std::move(file)};
  }

  bool isDirectory(const std::string& name) override {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  StageResult stage(const std::string& name) override { return stageFile(name); }
  LockResult lock(const std::string& name) override { return lockFile(name); }

  std::optional<FileStamp> stamp(const std::string& name) override {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
      if (errno == ENOENT) return FileStamp{};
      return std::nullopt;
    }
    return FileStamp{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace con
