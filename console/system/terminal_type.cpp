// The terminfo entry for TERM, looked up before the terminal is opened.
#include "console/system/terminal_type.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "console/system/terminfo_strings.h"
#include "console/terminal/terminfo_check.h"

namespace con::term {
namespace {

// Where the terminfo library looks for a description, in its order: TERMINFO, ~/.terminfo, TERMINFO_DIRS
// (an empty entry standing for the system's folders), then the system's folders.
std::vector<std::string> descriptionFolders() {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') folders.emplace_back(own);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.push_back(std::string(home) + "/.terminfo");
  }
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr && *dirs != '\0') {
    const std::string list(dirs);
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = std::min(list.find(':', at), list.size());
      if (end == at) {
        folders.insert(folders.end(), system.begin(), system.end());
      } else {
        folders.push_back(list.substr(at, end - at));
      }
      if (end == list.size()) break;
      at = end + 1;
    }
  }
  folders.insert(folders.end(), system.begin(), system.end());
  return folders;
}

// The file the library would read for `name`, or nothing when there is none (the library then knows the
// type no more than this does).
std::optional<std::string> descriptionFile(const std::string& name) {
  for (const std::string& folder : descriptionFolders()) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      std::string file = folder;
      file.append("/").append(sub).append("/").append(name);
      if (::access(file.c_str(), R_OK) == 0) return file;
    }
  }
  return std::nullopt;
}

// Whether the file holds a description the library can read safely: a regular file of bounded size whose
// every section checks.
bool readsSafely(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  std::string bytes;
  bool whole = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
               static_cast<std::size_t>(status.st_size) <= kLargestDescription;
  if (whole) {
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    whole = done == bytes.size();
  }
  ::close(fd);
  return whole && isReadableDescription(bytes);
}

}  // namespace

TerminalCheck checkTerminalType() {
  if (::isatty(STDOUT_FILENO) != 1) return {TerminalType::Usable, {}};  // redirected: nothing is drawn
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return {TerminalType::Unset, {}};
  const std::string name(type);
  // The library takes no name with a slash, nor "." and "..": nothing of such a name is read.
  if (name.find('/') == std::string::npos && name != "." && name != "..") {
    if (const std::optional<std::string> file = descriptionFile(name); file && !readsSafely(*file)) {
      return {TerminalType::Damaged, *file};
    }
  }
  if (!loadDescription(STDOUT_FILENO)) return {TerminalType::Unknown, {}};
  TerminalType refused = TerminalType::Usable;
  if (capability("cup").empty() || flagCapability("hc")) {
    refused = TerminalType::CannotAddress;
  } else if (capability("clear").empty()) {
    refused = TerminalType::CannotClear;
  }
  if (refused != TerminalType::Usable) unloadDescription();
  return {refused, {}};  // a usable one is kept loaded: the session draws with this description
}

}  // namespace con::term
