// The power and the exponential through the x87 unit: log2 and 2^x to 64 bits, rounded once to a double.
#include "console/core/float_math.h"

#if !defined(__x86_64__) && !defined(__i386__)
#include <cmath>
#endif

namespace con::fmath {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Beyond this 2^t is no finite double, nor any above zero.
constexpr long double kFarExponent = 2000.0L;

// 2^t, to 64 bits, for the whole double range.
long double exp2Wide(long double t) {
  if (t != t) return t;
  if (t > kFarExponent) return __builtin_huge_vall();
  if (t < -kFarExponent) return 0.0L;
  long double whole;
  asm("frndint" : "=t"(whole) : "0"(t));
  const long double fraction = t - whole;  // at most a half: inside the range f2xm1 takes
  long double belowOne;
  asm("f2xm1" : "=t"(belowOne) : "0"(fraction));
  long double result;
  asm("fscale" : "=t"(result) : "0"(belowOne + 1.0L), "u"(whole));
  return result;
}

}  // namespace

double power(double base, double exponent) {
  if (exponent == 0) return 1.0;
  long double t;  // exponent x log2(base)
  asm("fyl2x"
      : "=t"(t)
      : "0"(static_cast<long double>(base)), "u"(static_cast<long double>(exponent))
      : "st(1)");
  return static_cast<double>(exp2Wide(t));
}

double exponential(double x) {
  constexpr long double kLog2e = 1.442695040888963407359924681001892137L;
  return static_cast<double>(exp2Wide(static_cast<long double>(x) * kLog2e));
}
#else
double power(double base, double exponent) {
  return std::pow(base, exponent);
}

double exponential(double x) {
  return std::exp(x);
}
#endif

}  // namespace con::fmath
