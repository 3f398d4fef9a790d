// Threads of their own for work a program goes on beside (a large file read and parsed while the title screen
// asks its questions). The system layer starts them; nothing above it touches a thread.
#pragma once

#include <functional>

namespace con {

class Workers {
 public:
  virtual ~Workers() = default;
  // Runs `task` on a thread of its own that nobody joins: the task keeps alive whatever it uses. False when
  // no thread could be started (the caller then does the work itself).
  virtual bool start(std::function<void()> task) = 0;
};

}  // namespace con
