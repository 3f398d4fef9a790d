// The system clock: monotonic time, absolute sleeps, the local date.
#include "console/system/system_clock.h"

#include <cerrno>
#include <ctime>

#include "console/system/signals.h"

namespace con {

Nanos monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Nanos{static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec};
}

Nanos SystemClock::now() {
  return monotonicNow();
}

void SystemClock::sleepUntil(Nanos moment) {
  const auto ns = moment.count();
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // A signal interrupts the sleep (the handlers do not restart calls); one that ends the program ends it,
  // also one that came before the sleep began (while a sound device was being waited for).
  while (!term::endingRequested() && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

CalendarDate SystemClock::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace con
