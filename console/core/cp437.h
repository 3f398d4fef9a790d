// Code page 437 glyphs: every one of the 256 codes has a visible Unicode form (codes 0-31 and 127 included).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

extern const std::array<char32_t, 256> kCp437Glyphs;
char32_t cp437ToUnicode(std::uint8_t code);
// The code of a typed character, or nothing when code page 437 has no such glyph. Never gives a code
// below 32.
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);
void appendUtf8(std::string& out, char32_t cp);
// The bytes `appendUtf8` writes for a code point.
constexpr std::size_t utf8Length(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}
// The UTF-8 character at `at`: its code and its length in bytes, or a length of 0 where the bytes there are
// no whole character (a stray continuation byte, an overlong form, a surrogate, a code beyond U+10FFFF, a
// character cut off). A byte below 128 is the character of that code.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;
};
Utf8Character utf8CharacterAt(std::string_view text, std::size_t at);
// A code as it may stand in a file another program shows or prints: the controls (below 32, and DEL) as the
// nearest look of their glyph that is no control ('>' for the right-pointing triangle), or a space; any
// other code as it is.
std::uint8_t cp437SafeForm(std::uint8_t code);
std::string cp437SafeText(std::string_view bytes);
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace con
