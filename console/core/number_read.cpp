// The number syntax of typed lines and data files, and the one place numbers meet the bounds of their kinds.
#include "console/core/number_read.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "console/core/float_math.h"

namespace con {

namespace {

bool isBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n';
}

int digitValue(char ch, int radix) {
  int v = -1;
  if (ch >= '0' && ch <= '9') v = ch - '0';
  if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
  return v < radix ? v : -1;
}

// Reads the characters of a number while skipping blanks; carriage returns count as blanks inside a number.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) { i_ = skipBlanks(text_, 0); }
  char peek() {
    while (i_ < text_.size() && (isBlank(text_[i_]) || (started_ && text_[i_] == '\r'))) ++i_;
    return i_ < text_.size() ? text_[i_] : '\0';
  }
  void take() {
    ++i_;
    started_ = true;
    used_ = i_;
  }
  std::size_t used() const { return used_; }

 private:
  std::string_view text_;
  std::size_t i_ = 0;
  std::size_t used_ = 0;
  bool started_ = false;
};

double readRadix(NumberScanner& in, int radix) {
  double value = 0;
  for (int d; (d = digitValue(in.peek(), radix)) >= 0; in.take()) value = value * radix + d;
  return value;
}

// The nearest double to sign, digits and a decimal exponent, computed without the locale.
double nearestDouble(bool negative, const std::string& digits, long exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0.0;
  const std::string text = digits.substr(first) + "e" + std::to_string(exponent);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range: the order of magnitude decides between infinity and zero.
    const long order = static_cast<long>(digits.size() - first) + exponent;
    value = order > 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

constexpr long kExponentLimit = 100000;  // far beyond any double; keeps the sum from overflowing

// From this magnitude on a double rounds to a float infinity: the largest float plus half its last unit.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

}  // namespace

NumberRead readNumber(std::string_view text) {
  NumberScanner in(text);
  NumberRead result;
  if (in.peek() == '&') {
    in.take();
    const char kind = in.peek();
    if (kind == 'H' || kind == 'h' || kind == 'O' || kind == 'o') {
      in.take();
      result.value = readRadix(in, kind == 'H' || kind == 'h' ? 16 : 8);
      result.consumed = in.used();
    }
    return result;  // a lone "&" is no number
  }
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.take();
  }
  std::string digits;  // integer and fraction digits together
  long exponent = 0;   // the power of ten that scales `digits`
  for (; in.peek() >= '0' && in.peek() <= '9'; in.take()) digits += in.peek();
  if (in.peek() == '.') {
    in.take();
    for (; in.peek() >= '0' && in.peek() <= '9'; in.take()) {
      digits += in.peek();
      --exponent;
    }
  }
  const char e = in.peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    in.take();
    bool exponentNegative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      exponentNegative = in.peek() == '-';
      in.take();
    }
    long written = 0;
    for (; in.peek() >= '0' && in.peek() <= '9'; in.take()) {
      written = std::min(written * 10 + (in.peek() - '0'), kExponentLimit);
    }
    exponent += exponentNegative ? -written : written;
  }
  result.value = nearestDouble(negative, digits, exponent);
  result.consumed = in.used();
  return result;
}

double roundHalfEven(double value) {
  const double below = fmath::floor(value);
  const double part = value - below;
  if (part > 0.5) return below + 1;
  if (part < 0.5) return below;
  return fmath::isEven(below) ? below : below + 1;
}

std::size_t skipBlanks(std::string_view text, std::size_t from) {
  while (from < text.size() && isBlank(text[from])) ++from;
  return from;
}

std::optional<float> toQuantity(double value) {
  if (!(std::fabs(value) < kFloatOverflow)) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<std::int16_t> toWhole(double value) {
  const double rounded = roundHalfEven(value);
  if (!(rounded >= -32768 && rounded <= 32767)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace con
