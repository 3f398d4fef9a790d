// The bounds and rounding of the number kinds, shared by typed lines, data files and the volume question.
#include "console/core/number_read.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace con {
namespace {

// The float bound: a magnitude that rounds to the largest float fits; from half a unit beyond it, it
// would round to infinity.
TEST(NumberKinds, QuantityBound) {
  const double edge = 0x1.ffffffp+127;
  const struct {
    double value;
    std::optional<float> want;
  } cases[] = {
      {0.0, 0.0f},
      {1.5, 1.5f},
      {FLT_MAX, FLT_MAX},
      {3.4028235e38, FLT_MAX},  // the largest float as it is printed
      {std::nextafter(edge, 0.0), FLT_MAX},
      {-std::nextafter(edge, 0.0), -FLT_MAX},
      {edge, std::nullopt},
      {-edge, std::nullopt},
      {1e300, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {1e-50, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(toQuantity(c.value), c.want) << "value " << c.value;
}

TEST(NumberKinds, WholeNumberRoundingAndBound) {
  const struct {
    double value;
    std::optional<std::int16_t> want;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.4999, 0},
      {32767.4, 32767},
      {32767.5, {}},
      {-32768.5, -32768},
      {-32768.6, {}},
      {40000, {}},
      {-1e300, {}},
      {std::numeric_limits<double>::quiet_NaN(), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(toWhole(c.value), c.want) << "value " << c.value;
}

}  // namespace
}  // namespace con
