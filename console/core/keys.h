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

// PC scan codes of the keys without a character.
enum Scan : int {
  kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,  // 59..68
  kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81,
  kInsert = 82, kDelete = 83,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
};

constexpr Key extended(int scan) { return Key::extended(static_cast<std::uint8_t>(scan)); }
constexpr Key character(int code) { return Key::character(static_cast<std::uint8_t>(code)); }

inline constexpr Key kEnter = character(13);
inline constexpr Key kEscape = character(27);
inline constexpr Key kBackspace = character(8);
inline constexpr Key kTab = character(9);

// The scan code the PC gives for Alt held with a character key (letters either case, digits, the
// punctuation of the main block, shifted or not, and Enter, Backspace and Tab), or nothing.
std::optional<int> altScanOf(char ch);

// Key names used by test scripts and the terminal decoder's tables: "Up", "F1", "Enter", "C-Left", "M-x"...
// Returns nothing for a name that is not a key.
std::optional<Key> keyByName(std::string_view name);
// A readable name for a key, for test messages ("Up", "'x'", "#200").
std::string keyName(Key key);

}  // namespace con::keys
