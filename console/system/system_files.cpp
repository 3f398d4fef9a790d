// The real file system under TextFile: POSIX open/read/write/close, with interrupted calls retried.
#include "console/system/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

  long read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -errno;
    }
  }

  long write(std::string_view bytes) override {
    for (;;) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -errno;
    }
  }

  int close() override {
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  OpenResult open(const std::string& name, FileMode mode) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case FileMode::Input:
        flags |= O_RDONLY;
        break;
      case FileMode::Output:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
      case FileMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    }
    int fd;
    do {
      fd = ::open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {nullptr, errno};
    auto file = std::make_unique<PosixFile>(fd);
    // A directory opens for reading on Linux; it is no text file.
    struct stat st {};
    if (mode == FileMode::Input && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return {nullptr, EISDIR};
    return {std::move(file), 0};
  }

  bool isDirectory(const std::string& name) override {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace con
