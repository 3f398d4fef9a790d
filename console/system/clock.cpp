// The monotonic system clock.
#include "console/core/clock.h"

#include <cerrno>
#include <ctime>

namespace con {

Nanos SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened first, so the product does not overflow a 32-bit time_t.
  return Nanos{static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec};
}

void SystemClock::sleepUntil(Nanos moment) {
  const auto ns = moment.count();
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // The deadline is absolute, so a sleep cut short by a signal resumes with the same ts and adds
  // no delay.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace con
