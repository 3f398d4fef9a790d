// The PC's scan codes, what each one is, and the names of the keys for scripts and messages.
#include "console/core/keys.h"

#include <array>
#include <ostream>
#include <string_view>

namespace con::keys {
namespace {

// One scan code: the key pressed and the modifier held, and the name scripts use where it has one.
struct ScanCode {
  Scan scan;
  Key base;  // a key without a character, or a character key in its unshifted form
  Modifier modifier;
  std::string_view name = {};
};

constexpr Key pad(Scan scan) {
  return extended(scan);
}
constexpr Key mainKey(char ch) {
  return character(static_cast<unsigned char>(ch));
}
constexpr Modifier kPlain = Modifier::None, kShift = Modifier::Shift, kCtrl = Modifier::Ctrl,
                   kAlt = Modifier::Alt;

// Every scan code the keyboard gives. The key decoder reads it through scanOf and altScanOf, keyName and
// keyByName through the rows themselves.
constexpr ScanCode kScanCodes[] = {
    // The cursor pad: alone, with Ctrl, with Alt. Shift leaves these keys as they are.
    {kUp, pad(kUp), kPlain, "Up"},
    {kCtrlUp, pad(kUp), kCtrl},
    {kAltUp, pad(kUp), kAlt, "M-Up"},
    {kDown, pad(kDown), kPlain, "Down"},
    {kCtrlDown, pad(kDown), kCtrl},
    {kAltDown, pad(kDown), kAlt, "M-Down"},
    {kLeft, pad(kLeft), kPlain, "Left"},
    {kCtrlLeft, pad(kLeft), kCtrl, "C-Left"},
    {kAltLeft, pad(kLeft), kAlt, "M-Left"},
    {kRight, pad(kRight), kPlain, "Right"},
    {kCtrlRight, pad(kRight), kCtrl, "C-Right"},
    {kAltRight, pad(kRight), kAlt, "M-Right"},
    {kHome, pad(kHome), kPlain, "Home"},
    {kCtrlHome, pad(kHome), kCtrl},
    {kAltHome, pad(kHome), kAlt},
    {kEnd, pad(kEnd), kPlain, "End"},
    {kCtrlEnd, pad(kEnd), kCtrl, "C-End"},
    {kAltEnd, pad(kEnd), kAlt},
    {kPageUp, pad(kPageUp), kPlain, "PgUp"},
    {kCtrlPageUp, pad(kPageUp), kCtrl},
    {kAltPageUp, pad(kPageUp), kAlt},
    {kPageDown, pad(kPageDown), kPlain, "PgDn"},
    {kCtrlPageDown, pad(kPageDown), kCtrl},
    {kAltPageDown, pad(kPageDown), kAlt},
    {kInsert, pad(kInsert), kPlain, "Ins"},
    {kCtrlInsert, pad(kInsert), kCtrl},
    {kAltInsert, pad(kInsert), kAlt},
    {kDelete, pad(kDelete), kPlain, "Del"},
    {kCtrlDelete, pad(kDelete), kCtrl},
    {kAltDelete, pad(kDelete), kAlt},
    // The keypad's 5 with Num Lock off: with Ctrl too, never with Alt (Alt and keypad digits type a code).
    {kCenter, pad(kCenter), kPlain, "KP5"},
    {kCtrlCenter, pad(kCenter), kCtrl},

    // The function keys: alone, with Shift, with Ctrl, with Alt.
    {kF1, pad(kF1), kPlain, "F1"},
    {kShiftF1, pad(kF1), kShift},
    {kCtrlF1, pad(kF1), kCtrl},
    {kAltF1, pad(kF1), kAlt},
    {kF2, pad(kF2), kPlain, "F2"},
    {kShiftF2, pad(kF2), kShift},
    {kCtrlF2, pad(kF2), kCtrl},
    {kAltF2, pad(kF2), kAlt},
    {kF3, pad(kF3), kPlain, "F3"},
    {kShiftF3, pad(kF3), kShift},
    {kCtrlF3, pad(kF3), kCtrl},
    {kAltF3, pad(kF3), kAlt},
    {kF4, pad(kF4), kPlain, "F4"},
    {kShiftF4, pad(kF4), kShift},
    {kCtrlF4, pad(kF4), kCtrl},
    {kAltF4, pad(kF4), kAlt},
    {kF5, pad(kF5), kPlain, "F5"},
    {kShiftF5, pad(kF5), kShift},
    {kCtrlF5, pad(kF5), kCtrl},
    {kAltF5, pad(kF5), kAlt},
    {kF6, pad(kF6), kPlain, "F6"},
    {kShiftF6, pad(kF6), kShift},
    {kCtrlF6, pad(kF6), kCtrl},
    {kAltF6, pad(kF6), kAlt},
    {kF7, pad(kF7), kPlain, "F7"},
    {kShiftF7, pad(kF7), kShift},
    {kCtrlF7, pad(kF7), kCtrl},
    {kAltF7, pad(kF7), kAlt},
    {kF8, pad(kF8), kPlain, "F8"},
    {kShiftF8, pad(kF8), kShift},
    {kCtrlF8, pad(kF8), kCtrl},
    {kAltF8, pad(kF8), kAlt},
    {kF9, pad(kF9), kPlain, "F9"},
    {kShiftF9, pad(kF9), kShift},
    {kCtrlF9, pad(kF9), kCtrl},
    {kAltF9, pad(kF9), kAlt},
    {kF10, pad(kF10), kPlain, "F10"},
    {kShiftF10, pad(kF10), kShift},
    {kCtrlF10, pad(kF10), kCtrl},
    {kAltF10, pad(kF10), kAlt},
    {kF11, pad(kF11), kPlain},
    {kShiftF11, pad(kF11), kShift},
    {kCtrlF11, pad(kF11), kCtrl},
    {kAltF11, pad(kF11), kAlt},
    {kF12, pad(kF12), kPlain},
    {kShiftF12, pad(kF12), kShift},
    {kCtrlF12, pad(kF12), kCtrl},
    {kAltF12, pad(kF12), kAlt},

    // Shift+Tab, and the main block with Alt held (named "M-" and the character).
    {kShiftTab, kTab, kShift},
    {kAltTab, kTab, kAlt},
    {kAltEnter, kEnter, kAlt},
    {kAltBackspace, kBackspace, kAlt},
    {kAlt1, mainKey('1'), kAlt},
    {kAlt2, mainKey('2'), kAlt},
    {kAlt3, mainKey('3'), kAlt},
    {kAlt4, mainKey('4'), kAlt},
    {kAlt5, mainKey('5'), kAlt},
    {kAlt6, mainKey('6'), kAlt},
    {kAlt7, mainKey('7'), kAlt},
    {kAlt8, mainKey('8'), kAlt},
    {kAlt9, mainKey('9'), kAlt},
    {kAlt0, mainKey('0'), kAlt},
    {kAltMinus, mainKey('-'), kAlt},
    {kAltEquals, mainKey('='), kAlt},
    {kAltQ, mainKey('q'), kAlt},
    {kAltW, mainKey('w'), kAlt},
    {kAltE, mainKey('e'), kAlt},
    {kAltR, mainKey('r'), kAlt},
    {kAltT, mainKey('t'), kAlt},
    {kAltY, mainKey('y'), kAlt},
    {kAltU, mainKey('u'), kAlt},
    {kAltI, mainKey('i'), kAlt},
    {kAltO, mainKey('o'), kAlt},
    {kAltP, mainKey('p'), kAlt},
    {kAltLeftBracket, mainKey('['), kAlt},
    {kAltRightBracket, mainKey(']'), kAlt},
    {kAltA, mainKey('a'), kAlt},
    {kAltS, mainKey('s'), kAlt},
    {kAltD, mainKey('d'), kAlt},
    {kAltF, mainKey('f'), kAlt},
    {kAltG, mainKey('g'), kAlt},
    {kAltH, mainKey('h'), kAlt},
    {kAltJ, mainKey('j'), kAlt},
    {kAltK, mainKey('k'), kAlt},
    {kAltL, mainKey('l'), kAlt},
    {kAltSemicolon, mainKey(';'), kAlt},
    {kAltQuote, mainKey('\''), kAlt},
    {kAltBackquote, mainKey('`'), kAlt},
    {kAltBackslash, mainKey('\\'), kAlt},
    {kAltZ, mainKey('z'), kAlt},
    {kAltX, mainKey('x'), kAlt},
    {kAltC, mainKey('c'), kAlt},
    {kAltV, mainKey('v'), kAlt},
    {kAltB, mainKey('b'), kAlt},
    {kAltN, mainKey('n'), kAlt},
    {kAltM, mainKey('m'), kAlt},
    {kAltComma, mainKey(','), kAlt},
    {kAltPeriod, mainKey('.'), kAlt},
    {kAltSlash, mainKey('/'), kAlt},
};

// A scan code stands for one key and modifier, and each pair has one scan code.
constexpr bool eachCodeOnce() {
  for (std::size_t i = 0; i < std::size(kScanCodes); ++i) {
    for (std::size_t j = i + 1; j < std::size(kScanCodes); ++j) {
      const ScanCode &a = kScanCodes[i], &b = kScanCodes[j];
      if (a.scan == b.scan || (a.base == b.base && a.modifier == b.modifier)) return false;
    }
  }
  return true;
}
static_assert(eachCodeOnce());

// The keys with a character that have a name of their own.
struct NamedCharacter {
  std::string_view name;
  Key key;
};
constexpr NamedCharacter kCharacterNames[] = {
    {"Enter", kEnter}, {"Esc", kEscape}, {"BSpace", kBackspace}, {"Tab", kTab}, {"Space", character(' ')},
};

// The shifted characters of the main block (US layout) each before its unshifted one.
constexpr std::string_view kShiftedPairs = "!1@2#3$4%5^6&7*8(9)0_-+={[}]:;\"'~`|\\<,>.?/";

char unshifted(char ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
  for (std::size_t i = 0; i + 1 < kShiftedPairs.size(); i += 2) {
    if (kShiftedPairs[i] == ch) return kShiftedPairs[i + 1];
  }
  return ch;
}

const ScanCode* rowOf(Scan scan) {
  for (const ScanCode& row : kScanCodes) {
    if (row.scan == scan) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<Scan> scanOf(Key base, Modifier modifier) {
  for (const ScanCode& row : kScanCodes) {
    if (row.base == base && row.modifier == modifier) return row.scan;
  }
  return std::nullopt;
}

std::optional<Scan> altScanOf(char ch) {
  return scanOf(mainKey(unshifted(ch)), Modifier::Alt);
}

// Besides the named keys, "M-" and a printable character names that character's Alt chord.
std::optional<Key> keyByName(std::string_view name) {
  for (const auto& named : kCharacterNames) {
    if (named.name == name) return named.key;
  }
  for (const ScanCode& row : kScanCodes) {
    if (!row.name.empty() && row.name == name) return extended(row.scan);
  }
  if (name.size() == 3 && name.starts_with("M-") && name[2] > ' ') {
    if (auto scan = altScanOf(name[2])) return extended(*scan);
  }
  return std::nullopt;
}

std::string keyName(Key key) {
  for (const auto& named : kCharacterNames) {
    if (named.key == key) return std::string(named.name);
  }
  if (auto scan = key.scan()) {
    if (const ScanCode* row = rowOf(static_cast<Scan>(*scan))) {
      if (!row->name.empty()) return std::string(row->name);
      const auto ch = row->base.character();
      if (row->modifier == Modifier::Alt && ch && *ch > ' ')
        return std::string("M-") + static_cast<char>(*ch);
    }
    return "#0+" + std::to_string(*scan);
  }
  if (auto c = key.character()) {
    if (*c >= 32 && *c < 127) return std::string("'") + static_cast<char>(*c) + "'";
    return "#" + std::to_string(*c);
  }
  return "?";
}

}  // namespace con::keys

namespace con {

std::string Key::text() const {
  switch (kind_) {
    case Kind::Character:
      return std::string(1, static_cast<char>(code_));
    case Kind::Extended:
      return std::string{'\0', static_cast<char>(code_)};
    case Kind::None:
      break;
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const Key& key) {
  return out << keys::keyName(key);
}

}  // namespace con
