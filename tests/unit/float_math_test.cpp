// The programs' own floating-point functions against the C maths library's.
#include "console/core/float_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using con::fmath::binaryExponent;
using con::fmath::exponential;
using con::fmath::floor;
using con::fmath::nearestEven;
using con::fmath::power;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// How many doubles lie between two finite positive doubles.
std::int64_t ulpsApart(double a, double b) {
  const auto x = std::bit_cast<std::int64_t>(a), y = std::bit_cast<std::int64_t>(b);
  return x > y ? x - y : y - x;
}

// The rounding functions give the library's value bit for bit, the sign of a zero included.
TEST(FloatMath, RoundingIsTheLibrarysBitForBit) {
  const double doubles[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.0,
                            -1.0,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            1e-300,
                            -1e-300,
                            0.99999999999999989,
                            -0.99999999999999989,
                            4503599627370495.5,
                            -4503599627370495.5,
                            4503599627370496.0,
                            1e300,
                            -1e300,
                            kInf,
                            -kInf};
  for (const double v : doubles) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(floor(v)), std::bit_cast<std::uint64_t>(std::floor(v))) << v;
  }
  const float floats[] = {0.0f,        -0.0f,        0.5f,       -0.5f,       1.5f,       -1.5f,
                          2.5f,        -2.5f,        3.5f,       -3.5f,       1e-40f,     -1e-40f,
                          0.49999997f, -0.49999997f, 8388607.5f, -8388607.5f, 8388608.0f, 1e30f,
                          -1e30f,      kInfF,        -kInfF,     -2e-9f,      6.5f,       7.5f};
  for (const float v : floats) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(floor(v)), std::bit_cast<std::uint32_t>(std::floor(v))) << v;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(nearestEven(v)), std::bit_cast<std::uint32_t>(std::nearbyint(v)))
        << v;
    if (v != 0 && std::isfinite(v)) {
      int expected = 0;
      std::frexp(v, &expected);
      EXPECT_EQ(binaryExponent(v), expected) << v;
    }
  }
  // A sweep through the hundredths around the programs' thresholds, and NaN passing through.
  for (int i = -5000; i <= 5000; ++i) {
    const float v = static_cast<float>(i) / 100.0f;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(nearestEven(v)), std::bit_cast<std::uint32_t>(std::nearbyint(v)))
        << v;
    ASSERT_EQ(floor(v * 500.0f), std::floor(v * 500.0f)) << v;
    ASSERT_EQ(floor(static_cast<double>(v)), std::floor(static_cast<double>(v))) << v;
  }
  EXPECT_TRUE(std::isnan(floor(std::nan(""))));
  EXPECT_TRUE(std::isnan(nearestEven(std::nanf(""))));
}

// The power and the exponential over what the formulator asks of them (bitterness from gravities and boil
// times, colour from colour units) are the library's to within its last bit.
TEST(FloatMath, PowerAndExponentialAgreeWithTheLibrary) {
  for (int points = 0; points <= 2000; ++points) {  // gravities 1.000 to 1.200
    const double over = points / 10000.0;
    ASSERT_LE(ulpsApart(power(0.000125, over), std::pow(0.000125, over)), 1) << over;
  }
  for (int i = 1; i <= 100000; ++i) {  // colour units 0.01 to 1000
    const double units = static_cast<double>(static_cast<float>(i / 100.0));
    ASSERT_LE(ulpsApart(power(units, 0.6859), std::pow(units, 0.6859)), 1) << units;
  }
  for (int minutes = -1000; minutes <= 1000; ++minutes) {
    const double x = -0.04 * minutes;
    ASSERT_LE(ulpsApart(exponential(x), std::exp(x)), 1) << x;
  }
  EXPECT_EQ(power(7.25, 0), 1.0);
  EXPECT_EQ(power(2.0, 10.0), 1024.0);
  EXPECT_EQ(exponential(0), 1.0);
  EXPECT_EQ(exponential(1000), kInf);
  EXPECT_EQ(exponential(-1000), 0.0);
}

}  // namespace
