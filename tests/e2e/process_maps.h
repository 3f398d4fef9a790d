// What a running process has mapped, read from /proc/PID/maps: for checking which libraries it has loaded.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>
#include <string_view>

namespace e2e {

// The mapped files' paths, one a line (empty when the process is gone or cannot be read).
inline std::string mappedFiles(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::string files, line;
  while (std::getline(in, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos) files += line.substr(path) + "\n";
  }
  return files;
}

inline bool maps(pid_t pid, std::string_view library) {
  return mappedFiles(pid).find(library) != std::string::npos;
}

}  // namespace e2e
