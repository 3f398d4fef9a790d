// Time as the console sees it: a monotonic clock that can hold the program until a moment.
#pragma once

#include <chrono>
#include <cstdint>

namespace con {

using Nanos = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Nanos now() = 0;                  // monotonic time since an arbitrary start
  virtual void sleepUntil(Nanos moment) = 0;  // returns at or after the moment
};

// CLOCK_MONOTONIC with absolute sleeps.
class SystemClock final : public Clock {
 public:
  Nanos now() override;
  void sleepUntil(Nanos moment) override;
};

// Virtual time for tests: sleeping only moves the clock.
class VirtualClock final : public Clock {
 public:
  Nanos now() override { return now_; }
  void sleepUntil(Nanos moment) override {
    if (moment > now_) now_ = moment;
  }
  void advance(Nanos by) { now_ += by; }

 private:
  Nanos now_{0};
};

}  // namespace con
