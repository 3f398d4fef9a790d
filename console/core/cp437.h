// Code page 437 glyphs: every one of the 256 codes has a visible Unicode form (codes 0-31 and 127 included).
#pragma once

#include <array>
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
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace con
