// Fuzzes the number texts: any float in the plain form, any template over floats, whole numbers and texts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/core/number_format.h"

namespace {
void require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  float value = 0;
  std::memcpy(&value, data, sizeof value);
  const std::uint8_t kinds = data[4];
  data += 5;
  size -= 5;

  const std::string plain = con::plainNumberText(value);
  require(plain.size() >= 3 && (plain.front() == ' ' || plain.front() == '-') && plain.back() == ' ');
  for (unsigned char c : plain) require(c >= 32 && c < 127);

  // The rest: the template up to a NUL, then texts for the text values.
  const std::string rest(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = rest.find('\0');
  const std::string fieldTemplate = rest.substr(0, nul);
  const std::string text = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  std::vector<con::UsingValue> values;
  for (int i = 0; i < 4; ++i) {
    switch ((kinds >> (2 * i)) & 3) {
      case 0:
        values.emplace_back(value);
        break;
      case 1:
        values.emplace_back(static_cast<int>(static_cast<std::int16_t>(kinds * 257 + i)));
        break;
      case 2:
        values.emplace_back(text);
        break;
      default:
        break;
    }
  }
  const con::UsingText out = con::formatUsing(fieldTemplate, values);
  require(!out.error || out.error == con::ErrorNumber::kIllegalFunctionCall ||
          out.error == con::ErrorNumber::kTypeMismatch);
  return 0;
}
