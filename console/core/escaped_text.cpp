// Escaping outside text for a terminal line.
#include "console/core/escaped_text.h"

#include <cstdint>

#include "console/core/cp437.h"

namespace con {

namespace {

// Walks the text once, passing printable ASCII and whole UTF-8 characters above U+009F, and hands
// any other byte to appendHex, which writes its two halves as digits: ESC, 27, becomes \x1B.
void appendHex(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

}  // namespace

std::string escapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte >= 32 && byte < 127) {
      out += text[at++];
    } else if (const Utf8Character c = utf8CharacterAt(text, at); c.length > 1 && c.code > 0x9F) {
      out.append(text.substr(at, c.length));  // a character, not a C1 control
      at += c.length;
    } else {
      appendHex(out, byte);
      // Moves one byte only, so the rest of a refused character is judged by itself: U+0085, bytes
      // C2 85, becomes \xC2\x85.
      ++at;
    }
  }
  return out;
}

}  // namespace con
