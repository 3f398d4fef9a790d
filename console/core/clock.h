// Time as the console sees it: a monotonic clock that can hold the program until a moment.
#pragma once

#include <chrono>
#include <cstdint>

namespace con {

using Nanos = std::chrono::nanoseconds;

// A day of the local calendar.
struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Nanos now() = 0;                    // monotonic time since an arbitrary start
  virtual void sleepUntil(Nanos moment) = 0;  // returns at or after the moment, or when the run must end
  virtual CalendarDate today() = 0;           // the local date
};

// Virtual time for tests: sleeping only moves the clock.
class VirtualClock final : public Clock {
 public:
  Nanos now() override { return now_; }
  void sleepUntil(Nanos moment) override {
    if (moment > now_) now_ = moment;
  }
  CalendarDate today() override { return today_; }
  void advance(Nanos by) { now_ += by; }
  void setToday(CalendarDate date) { today_ = date; }

 private:
  Nanos now_{0};
  CalendarDate today_;
};

}  // namespace con
