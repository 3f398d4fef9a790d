// Fuzzes the tune parser: any text either fails cleanly, leaving the state alone, or gives a sane schedule.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/core/tune.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view tune(reinterpret_cast<const char*>(data), size);
  con::TuneState state;
  const con::TuneState before = state;
  const auto parts = con::parseTune(tune, state);
  if (!parts) {
    if (!(state == before)) std::abort();
    return 0;
  }
  for (const auto& part : *parts) {
    if (part.ticks < 1 || part.ticks > 65535 || part.hertz < 0 || part.hertz > 8000) std::abort();
  }
  return 0;
}
