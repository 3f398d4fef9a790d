// Fuzzes text-to-number reading and the typed-item conversions over arbitrary text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/core/line_input.h"

// Feeds one arbitrary text, possibly empty or holding NUL bytes, to the number reader and the
// three conversions. It aborts if more is consumed than was given, a NaN is read, a stored
// quantity is not finite, or a text item grows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const con::NumberRead read = con::readNumber(text);
  if (read.consumed > text.size()) std::abort();
  if (std::isnan(read.value)) std::abort();
  float quantity = 1.5f;
  if (con::convertQuantity(text, quantity) == con::LineFit::Stored && !std::isfinite(quantity)) std::abort();
  std::int16_t whole = 7;
  con::convertWhole(text, whole);
  std::string item;
  con::convertText(text, item);
  if (item.size() > text.size()) std::abort();
  return 0;
}
