// Test files: a temporary working folder entered for a program test and left again, file bytes as they are.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "file_bytes.h"

namespace testsupport {

class DataFolder {
 public:
  DataFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "program-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", std::error_code());
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // Writes the bytes as they are (the caller spells out CR LF).
  void write(const std::string& name, std::string_view bytes) const { writeBytes(path_ / name, bytes); }
  std::string read(const std::string& name) const { return readBytes(path_ / name); }
  void copyFrom(const std::filesystem::path& source, const std::string& name) const {
    std::filesystem::copy_file(source / name, path_ / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Lines joined with CR LF, each line ended by one.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace testsupport
