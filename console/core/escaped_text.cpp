// Escaping outside text for a terminal line.
#include "console/core/escaped_text.h"

#include <cstdint>

namespace con {

namespace {

void appendHex(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

bool continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the whole UTF-8 character at `at` that is not a C1 control, or 0: an overlong form, a
// surrogate, a code beyond U+10FFFF and a cut-off character are no characters.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length;
  char32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[at + i]);
    if (!continuation(byte)) return 0;
    code = (code << 6) | (byte & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF || code <= 0x9F) return 0;
  return length;
}

}  // namespace

std::string escapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte >= 32 && byte < 127) {
      out += text[at++];
    } else if (const std::size_t length = byte >= 0x80 ? characterLength(text, at) : 0; length != 0) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      appendHex(out, byte);
      ++at;
    }
  }
  return out;
}

}  // namespace con
