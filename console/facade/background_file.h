// A file read whole and worked on beside the program, so a large document's read and parse leave the start.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace con {

class Console;

// The file is opened at once (a missing file begins nothing: no thread, no memory); a thread of its own then
// reads it whole, at most `largest` bytes and one more to tell a larger file, and hands the bytes to the
// work, which keeps its result in itself. `finish` waits for both. Dropped before that (the run ended
// meanwhile), it tells the work to stop and lets the file go before it returns: the read waits at most for
// the chunk under way, and after that the thread touches neither the files nor the console; work already
// under way ends on its own state, which the thread keeps alive.
class BackgroundFile {
 public:
  class Work {
   public:
    virtual ~Work() = default;
    // Runs on the thread once the file is read whole; `stop` is raised when nobody wants the result any more.
    virtual void run(std::string&& bytes, const std::atomic<bool>& stop) = 0;
  };

  BackgroundFile() = default;  // nothing to read
  BackgroundFile(Console& console, const std::string& name, std::size_t largest, std::shared_ptr<Work> work);
  BackgroundFile(BackgroundFile&&) noexcept;
  BackgroundFile& operator=(BackgroundFile&&) noexcept;
  ~BackgroundFile();

  struct Outcome {
    bool found = false;     // false: there was no file of that name
    bool tooLarge = false;  // more than the bound: the work was not run
  };
  // Waits for the read and the work, keeping the terminal up to date and acting on the break key meanwhile.
  // A file that is there but cannot be opened or read ends the run through the console with the file's error,
  // naming it ("recipes.xml: Permission denied"). Once finished, the work's result is the caller's.
  Outcome finish(Console& console);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::string name_;
};

}  // namespace con
