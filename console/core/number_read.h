// Text to numbers: the number syntax, and a number as a 32-bit quantity or a 16-bit whole number with their
// bounds and rounding. The line editor, the file reader and the programs all convert through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace con {

// The number a text begins with: blanks are skipped anywhere, then a sign, digits, a point, an E or D
// exponent, or "&H"/"&O" and hexadecimal/octal digits. `consumed` counts the characters read (blanks
// included), so the caller can see what follows the number.
struct NumberRead {
  double value = 0;
  std::size_t consumed = 0;
};
NumberRead readNumber(std::string_view text);

// The number a text begins with; 0 when it begins with none.
inline double textToNumber(std::string_view text) {
  return readNumber(text).value;
}

// The first character from `from` on that is not a blank (space, tab, line feed), or the text's size.
std::size_t skipBlanks(std::string_view text, std::size_t from);

// A number as a quantity: the nearest float, or nothing when its magnitude would round beyond the float's
// range (an overflow).
std::optional<float> toQuantity(double value);

// A number as a whole number: the nearest integer, an exact half going to the even neighbour; nothing when
// that falls outside -32768 to 32767 (an overflow).
std::optional<std::int16_t> toWhole(double value);

// Nearest integer, an exact half going to the even neighbour.
double roundHalfEven(double value);

}  // namespace con
