// Key texts as pollKey returns them: one character, or character 0 followed by a PC scan code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace con::keys {

// PC scan codes of the keys without a character.
enum Scan : int {
  kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,  // 59..68
  kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81,
  kInsert = 82, kDelete = 83,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
};

inline std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline std::string character(int code) { return std::string(1, static_cast<char>(code)); }

inline const std::string kEnter = character(13);
inline const std::string kEscape = character(27);
inline const std::string kBackspace = character(8);
inline const std::string kTab = character(9);

// The scan code of an extended key text, or nothing for a one-character key.
inline std::optional<int> scanOf(std::string_view key) {
  if (key.size() == 2 && key[0] == '\0') return static_cast<unsigned char>(key[1]);
  return std::nullopt;
}

// The scan code the PC gives for Alt held with a character key (letters either case, digits, the
// punctuation of the main block, shifted or not, and Enter, Backspace and Tab), or nothing.
std::optional<int> altScanOf(char ch);

// Key names used by test scripts and the terminal decoder's tables: "Up", "F1", "Enter", "C-Left", "M-x"...
// Returns nothing for a name that is not a key.
std::optional<std::string> keyByName(std::string_view name);
// A readable name for a key text, for test messages ("Up", "'x'", "#200").
std::string keyName(std::string_view key);

}  // namespace con::keys
