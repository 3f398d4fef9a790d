// Keys as the keyboard delivers them: a character, or a key without one known by its PC scan code. A key is
// decoded once, where its bytes arrive; everything after that asks the Key what it is.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace con {

class Key {
 public:
  constexpr Key() = default;  // no key
  static constexpr Key character(std::uint8_t code) { return Key(Kind::Character, code); }
  static constexpr Key extended(std::uint8_t scan) { return Key(Kind::Extended, scan); }

  constexpr bool none() const { return kind_ == Kind::None; }
  // The character (code page 437), or nothing for a key without one.
  constexpr std::optional<std::uint8_t> character() const {
    return kind_ == Kind::Character ? std::optional<std::uint8_t>(code_) : std::nullopt;
  }
  // The scan code of a key without a character, or nothing.
  constexpr std::optional<int> scan() const {
    return kind_ == Kind::Extended ? std::optional<int>(code_) : std::nullopt;
  }
  constexpr bool is(char ch) const {
    return kind_ == Kind::Character && code_ == static_cast<std::uint8_t>(ch);
  }
  // The key as the PC's keyboard buffer holds it: its character, or character 0 and the scan code; "" for
  // none.
  std::string text() const;

  constexpr bool operator==(const Key&) const = default;

 private:
  enum class Kind : std::uint8_t { None, Character, Extended };
  constexpr Key(Kind kind, std::uint8_t code) : kind_(kind), code_(code) {}
  Kind kind_ = Kind::None;
  std::uint8_t code_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Key& key);  // its readable name, for test messages

}  // namespace con

namespace con::keys {

// PC scan codes of the keys without a character: the cursor pad, the function keys, and the codes the PC
// gives for those and for the main block's keys with Shift, Ctrl or Alt held; a bank of codes a line.
// clang-format off
enum Scan : int {
  kAltBackspace = 14, kShiftTab = 15,
  kAltQ = 16, kAltW, kAltE, kAltR, kAltT, kAltY, kAltU, kAltI, kAltO, kAltP, kAltLeftBracket, kAltRightBracket,
  kAltEnter = 28,
  kAltA = 30, kAltS, kAltD, kAltF, kAltG, kAltH, kAltJ, kAltK, kAltL, kAltSemicolon, kAltQuote, kAltBackquote,
  kAltBackslash = 43,
  kAltZ = 44, kAltX, kAltC, kAltV, kAltB, kAltN, kAltM, kAltComma, kAltPeriod, kAltSlash,
  kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kCenter = 76, kRight = 77, kEnd = 79, kDown = 80,
  kPageDown = 81,
  kInsert = 82, kDelete = 83,
  kShiftF1 = 84, kShiftF2, kShiftF3, kShiftF4, kShiftF5, kShiftF6, kShiftF7, kShiftF8, kShiftF9, kShiftF10,
  kCtrlF1 = 94, kCtrlF2, kCtrlF3, kCtrlF4, kCtrlF5, kCtrlF6, kCtrlF7, kCtrlF8, kCtrlF9, kCtrlF10,
  kAltF1 = 104, kAltF2, kAltF3, kAltF4, kAltF5, kAltF6, kAltF7, kAltF8, kAltF9, kAltF10,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPageDown = 118, kCtrlHome = 119,
  kAlt1 = 120, kAlt2, kAlt3, kAlt4, kAlt5, kAlt6, kAlt7, kAlt8, kAlt9, kAlt0, kAltMinus, kAltEquals,
  kCtrlPageUp = 132,
  kF11 = 133, kF12, kShiftF11, kShiftF12, kCtrlF11, kCtrlF12, kAltF11, kAltF12,
  kCtrlUp = 141, kCtrlCenter = 143, kCtrlDown = 145, kCtrlInsert = 146, kCtrlDelete = 147,
  kAltHome = 151, kAltUp = 152, kAltPageUp = 153, kAltLeft = 155, kAltRight = 157, kAltEnd = 159,
  kAltDown = 160, kAltPageDown = 161, kAltInsert = 162, kAltDelete = 163, kAltTab = 165,
};
// clang-format on

constexpr Key extended(int scan) {
  return Key::extended(static_cast<std::uint8_t>(scan));
}
constexpr Key character(int code) {
  return Key::character(static_cast<std::uint8_t>(code));
}

inline constexpr Key kEnter = character(13);
inline constexpr Key kEscape = character(27);
inline constexpr Key kBackspace = character(8);
inline constexpr Key kTab = character(9);

// The one modifier a scan code stands for. Where several are held, the key's reader decides which counts.
enum class Modifier : std::uint8_t { None, Shift, Ctrl, Alt };

// The scan code the PC gives for `base` with `modifier` held: base is a key without a character (its own code
// with Modifier::None) or a character key of the main block in its unshifted form (Tab, Enter and Backspace
// among them). Nothing where the PC has no code of its own for that pair (Shift with a cursor key).
std::optional<Scan> scanOf(Key base, Modifier modifier);

// The scan code the PC gives for Alt held with a character key (letters either case, digits, the
// punctuation of the main block, shifted or not, and Enter, Backspace and Tab), or nothing.
std::optional<Scan> altScanOf(char ch);

// Key names used by test scripts: "Up", "F1", "Enter", "C-Left", "M-x"...
// Returns nothing for a name that is not a key.
std::optional<Key> keyByName(std::string_view name);
// A readable name for a key, for test messages ("Up", "'x'", "M-x", "#0+133" for a scan code without a name,
// "#200").
std::string keyName(Key key);

}  // namespace con::keys
