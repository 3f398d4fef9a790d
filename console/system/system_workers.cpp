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
  // One malloc arena for the whole program: what a task frees (a parsed document's nodes) is reused by the
  // rest of the program, as if the main thread had done the work, instead of staying resident in an arena
  // of the task's own while the main thread faults in new pages for the same sizes.
  SystemWorkers() { ::mallopt(M_ARENA_MAX, 1); }
  bool start(std::function<void()> task) override {
    try {
      std::thread(std::move(task)).detach();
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
