// The few floating-point functions the programs need, done here instead of by the C maths library: the
// programs then load no libm at all, whose start alone would cost each run some 400 KiB of resident memory.
// The rounding ones are exact, as the library's are; the power and the exponential are worked in the x87
// unit's 64-bit precision and rounded once to a double, so they agree with the library's to within its last
// bit.
#pragma once

#include <bit>
#include <cstdint>

namespace con::fmath {

inline constexpr double kTwo52 = 4503599627370496.0;  // from here on every double is a whole number
inline constexpr float kTwo23 = 8388608.0f;           // and every float

// The largest whole number not above `v` (NaN and infinities as they are, the sign of a zero kept).
inline double floor(double v) {
  if (!(v > -kTwo52 && v < kTwo52) || v == 0) return v;
  const double cut = static_cast<double>(static_cast<std::int64_t>(v));  // toward zero
  return cut > v ? cut - 1 : cut;
}

inline float floor(float v) {
  if (!(v > -kTwo23 && v < kTwo23) || v == 0) return v;
  const float cut = static_cast<float>(static_cast<std::int32_t>(v));
  return cut > v ? cut - 1 : cut;
}

// The nearest whole number, halves to the even one (the default rounding of nearbyint).
inline float nearestEven(float v) {
  if (!(v > -kTwo23 && v < kTwo23) || v == 0) return v;
  const float below = floor(v);
  const float part = v - below;  // exact: both lie within one binade of each other or part is tiny
  float nearest = below;
  if (part > 0.5f || (part == 0.5f && floor(below / 2) != below / 2)) nearest = below + 1;
  return nearest == 0 && v < 0 ? -0.0f : nearest;
}

// Whether a whole number is even, as fmod(whole, 2) == 0 says: every double from 2^53 on is; NaN and the
// infinities are not.
inline bool isEven(double whole) {
  const double half = whole / 2;
  return half - half == 0 && floor(half) == half;
}

// The exponent e of a nonzero finite float written as m x 2^e with 0.5 <= |m| < 1 (as frexp gives it); 0
// for zero, infinities and NaN.
inline int binaryExponent(float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const int biased = static_cast<int>((bits >> 23) & 0xffu);
  const std::uint32_t fraction = bits & 0x7fffffu;
  if (biased == 0xff || (biased == 0 && fraction == 0)) return 0;
  if (biased == 0) return std::bit_width(fraction) - 149;  // below the normal range
  return biased - 126;
}

// base^exponent for a base above zero and finite results; exp(x) for any x.
double power(double base, double exponent);
double exponential(double x);

}  // namespace con::fmath
