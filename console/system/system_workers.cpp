// Detached threads: a task ends on its own, or with the process.
#include "console/system/system_workers.h"

#include <malloc.h>

#include <system_error>
#include <thread>
#include <utility>

namespace con {

namespace {

class SystemWorkers final : public Workers {
 public:
  bool start(std::function<void()> task) override {
    try {
      std::thread([task = std::move(task)] {
        task();
        // The thread's own malloc arena keeps what the task freed (a parsed document's nodes) as resident
        // pages the rest of the program never reuses: give them back.
        ::malloc_trim(0);
      }).detach();
      return true;
    } catch (const std::system_error&) {
      return false;  // no thread to be had (EAGAIN): the caller works in place
    }
  }
};

}  // namespace

Workers& systemWorkers() {
  static SystemWorkers workers;
  return workers;
}

}  // namespace con
