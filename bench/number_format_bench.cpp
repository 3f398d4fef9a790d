// The cost of the number texts (exact decimal digits) against the C library's rounded printing, and of a
// whole list screen's rows through their templates.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "console/core/number_format.h"

namespace {

const float kTypical[] = {5.5f, 1.0484f, 38.25f, 0.125f, 12345678.0f, 1.0f / 3.0f};

void plainTypical(benchmark::State& state) {
  for (auto _ : state) {
    for (float v : kTypical) benchmark::DoNotOptimize(con::plainNumberText(v));
  }
}
BENCHMARK(plainTypical);

// The longest exact expansion a float has.
void plainSmallestSubnormal(benchmark::State& state) {
  const float v = std::numeric_limits<float>::denorm_min();
  for (auto _ : state) benchmark::DoNotOptimize(con::plainNumberText(v));
}
BENCHMARK(plainSmallestSubnormal);

// The C library's shortest rounding of the same values, for a ratio.
void printfTypical(benchmark::State& state) {
  char buf[32];
  for (auto _ : state) {
    for (float v : kTypical) {
      std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
      benchmark::DoNotOptimize(buf);
    }
  }
}
BENCHMARK(printfTypical);

// Forty rows of the finishing-hops list: a name and three quantities each.
void listScreenRows(benchmark::State& state) {
  const std::vector<con::UsingValue> row = {std::string("Hallertauer Mittelfrueh"), 1.036f, 3.0f, 0.25f};
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      benchmark::DoNotOptimize(con::formatUsing("   \\            \\ #.### ###.# ##.##", row));
    }
  }
}
BENCHMARK(listScreenRows);

}  // namespace

BENCHMARK_MAIN();
