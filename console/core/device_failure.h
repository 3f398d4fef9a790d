// What a device call that failed gives back: one value, the same for every device.
#pragma once

#include <optional>
#include <string>

#include "console/core/runtime_error.h"

namespace con::device {

// The run-time error a failed device call stands for, and why it failed in the device's own words
// ("queue 'lab' is not accepting jobs"); `why` is empty when there is nothing to add to the error's message.
// A call that can fail returns std::optional<Failure>: nothing when it succeeded.
struct Failure {
  ErrorNumber number;
  std::string why;
};

// The error number of a result, or nothing when the call succeeded.
inline std::optional<ErrorNumber> numberOf(const std::optional<Failure>& result) {
  if (!result) return std::nullopt;
  return result->number;
}

}  // namespace con::device
