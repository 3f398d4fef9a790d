// The system clock: CLOCK_MONOTONIC with absolute sleeps, and the local date.
#pragma once

#include "console/core/clock.h"

namespace con {

// Monotonic time (CLOCK_MONOTONIC, the steady clock's), as SystemClock::now gives it.
Nanos monotonicNow();

class SystemClock final : public Clock {
 public:
  Nanos now() override;
  void sleepUntil(Nanos moment) override;
  CalendarDate today() override;
};

}  // namespace con
