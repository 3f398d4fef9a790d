// The narrow interfaces the parts below the facade report through; the console implements them. A part that
// must end the run (a file error, a printer error) or needs a key holds one of these, never the console.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/core/file_system.h"
#include "console/core/keys.h"
#include "console/core/runtime_error.h"

namespace con {

// What ends a run: the report's words, a run-time error's message or a report of the part's own (a file's
// line that is too long), and `why`, what really failed, for the line on standard error (empty: the line is
// the report's words).
struct Fault {
  std::variant<ErrorNumber, std::string> report;
  std::string why;
};

// Ends the run with the report of a fault at the current error site.
class FaultSink {
 public:
  [[noreturn]] void fail(Fault fault) {
    endRun(std::move(fault));
    std::abort();  // not reached: endRun never returns
  }

 protected:
  ~FaultSink() = default;
  virtual void endRun(Fault fault) = 0;  // must not return
};

// Something that must be closed (and written out) by the endings: the open file of channel 1.
class OpenChannel {
 public:
  virtual ~OpenChannel() = default;
  virtual void closeForEnding() = 0;
};

// What a text file needs: where its failures go, the files themselves, and the registry of the open channel,
// so every ending closes the file.
class FileHost : public FaultSink {
 public:
  virtual FileSystem& fileSystem() = 0;
  virtual void openChannel(OpenChannel* channel) = 0;
  virtual void closeChannel(OpenChannel* channel) = 0;
  // Keeps a line for standard error, written when the run ends, however it ends: something read that the
  // user should know was not what it seemed (a field that is no number, read as 0). A line given twice is
  // kept once.
  virtual void remark(std::string line) = 0;

 protected:
  ~FileHost() = default;
};

class FileHostRef;
struct NewVersion;
struct WholeFile;
WholeFile readWholeFile(FileHostRef host, const std::string& name, std::size_t largest);
std::unique_ptr<FileLock> lockGroup(FileHostRef host, const std::string& lockName);
std::optional<FileStamp> fileStamp(FileHostRef host, const std::string& name);
void replaceFiles(FileHostRef host, const std::string& lockName, const std::vector<NewVersion>& versions);
void replaceFiles(FileHostRef host, FileSystem& files, const std::string& lockName,
                  const std::vector<NewVersion>& versions);

// What files are opened on: a file host that only the file parts (TextFile, replaceFiles) can look inside.
// The console hands one out, so a program writes `TextFile file(console, name, mode)` and never holds the
// host itself.
class FileHostRef {
 public:
  FileHostRef(FileHost& host) : host_(host) {}  // implicit: a host is opened on as it is

 private:
  friend class TextFile;
  friend void replaceFiles(FileHostRef host, const std::string& lockName,
                           const std::vector<NewVersion>& versions);
  friend void replaceFiles(FileHostRef host, FileSystem& files, const std::string& lockName,
                           const std::vector<NewVersion>& versions);
  friend WholeFile readWholeFile(FileHostRef host, const std::string& name, std::size_t largest);
  friend std::unique_ptr<FileLock> lockGroup(FileHostRef host, const std::string& lockName);
  friend class StagedGroup;
  friend std::optional<FileStamp> fileStamp(FileHostRef host, const std::string& name);
  FileHost& host_;
};

// The keyboard as the line editor sees it: the next key (blocking, the interrupt key handled), and the bell
// that refuses one.
class KeySource {
 public:
  virtual Key waitKey() = 0;
  virtual void bell() = 0;

 protected:
  ~KeySource() = default;
};

}  // namespace con
