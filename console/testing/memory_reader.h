// A file open for reading whose bytes are held in memory, for tests and fuzzers that hand files to the
// programs' readers without a disk.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/file_system.h"

namespace con::testing {

class MemoryReader final : public FileHandle {
 public:
  explicit MemoryReader(std::string bytes) : bytes_(std::move(bytes)) {}
  Transfer read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return {n};
  }
  Transfer write(std::string_view) override { return {0, fileFailure(EBADF, FileStep::Write)}; }
  std::optional<device::Failure> close() override { return std::nullopt; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

}  // namespace con::testing
