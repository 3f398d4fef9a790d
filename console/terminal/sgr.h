// The style change from one pen to another, as bytes: the attribute and colour strings that take the
// terminal from the style it writes in to the one the next glyph needs, the shortest way it offers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/palette.h"
#include "console/terminal/terminal_strings.h"

namespace con::term {

inline constexpr int kColourUnknown = -2;  // a colour not known (-1 is the terminal's own)

// The style the terminal writes its next glyph in.
struct PenStyle {
  CellStyle style;
  bool known = false;  // false: nothing about it may be assumed (at the start, after another writer)
};

class Sgr {
 public:
  Sgr(const TerminalStrings& strings, ColourDepth depth);

  // The bytes that give `pen` the style `wanted`, and `pen` then has it. With `inkUnseen` the cell to be
  // drawn shows no foreground (a blank), so the pen's foreground and bold are left as they are. The bytes
  // stay as they are until the next change is asked for.
  const std::string& change(PenStyle& pen, const CellStyle& wanted, bool inkUnseen = false) const;
  // Whether `pen` draws `wanted` as it is: the change would be "".
  static bool keeps(const PenStyle& pen, const CellStyle& wanted, bool inkUnseen) {
    return pen.known && pen.style.background == wanted.background && pen.style.blink == wanted.blink &&
           pen.style.reverse == wanted.reverse &&
           (inkUnseen || (pen.style.foreground == wanted.foreground && pen.style.bold == wanted.bold));
  }

  // Every attribute off, and the style the pen has after it.
  const std::string& reset() const { return reset_; }
  CellStyle afterReset() const;

 private:
  std::string made(PenStyle& pen, const CellStyle& wanted, bool inkUnseen) const;
  std::optional<std::string> switchFrom(CellStyle& style, const CellStyle& wanted, bool inkUnseen,
                                        bool withReset) const;
  const std::string& foreground(int colour) const;
  const std::string& background(int colour) const;

  ColourDepth depth_;
  std::string reset_, bold_, blink_, reverse_;
  std::string boldOff_, blinkOff_, reverseOff_;  // empty where only the reset turns one off
  std::string defaultBackground_;                // the terminal's own background (-1), where it has one
  std::function<std::string(int)> makeForeground_, makeBackground_;
  // Each colour's string by its number, made the first time it is needed ("" not yet).
  mutable std::vector<std::string> foregrounds_, backgrounds_;
  // Changes made before, by what they were asked: orders are weighed by many of the same few changes.
  struct Made {
    std::uint64_t asked = ~std::uint64_t{0};
    CellStyle after;
    std::string bytes;
  };
  static constexpr std::size_t kMadeSlots = 64;
  mutable std::array<Made, kMadeSlots> made_;
};

}  // namespace con::term
