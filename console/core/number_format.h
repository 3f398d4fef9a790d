// Text forms of numbers: the plain form, field templates, and the date text (pure functions, no I/O).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/core/runtime_error.h"

namespace con {

// A value for a field template: a 32-bit quantity, a 16-bit whole number, or a text.
using UsingValue = std::variant<float, int, std::string>;

// The plain form: the sign character ("-" or a space), the digits, one trailing space.
// A float is written with at most 7 significant digits, in fixed or E notation; an integer in full.
std::string plainNumberText(float value);
std::string plainNumberText(int value);

// The text of one template statement (without its end of line) and the run-time error it met, if any:
// an illegal function call (no field, or a numeric field of 25 positions or more) or a type mismatch (a
// value of the wrong kind for its field). On an error, `text` holds what was written before it.
struct UsingText {
  std::string text;
  std::optional<ErrorNumber> error;
};
UsingText formatUsing(std::string_view fieldTemplate, const std::vector<UsingValue>& values);

// MM-DD-YYYY.
std::string dateText(int year, int month, int day);

}  // namespace con
