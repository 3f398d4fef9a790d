// Names of the keys, for scripts and messages.
#include "console/core/keys.h"

#include <array>
#include <ostream>
#include <utility>

namespace con::keys {
namespace {
struct Named {
  std::string_view name;
  int scan;  // > 0: extended key; < 0: -character code
};
constexpr std::array kNames{
    Named{"Up", kUp},          Named{"Down", kDown},         Named{"Left", kLeft},
    Named{"Right", kRight},    Named{"Home", kHome},         Named{"End", kEnd},
    Named{"PgUp", kPageUp},    Named{"PgDn", kPageDown},     Named{"Ins", kInsert},
    Named{"Del", kDelete},     Named{"C-Left", kCtrlLeft},   Named{"C-Right", kCtrlRight},
    Named{"C-End", kCtrlEnd},  Named{"F1", kF1},             Named{"F2", kF2},
    Named{"F3", kF3},          Named{"F4", kF4},             Named{"F5", kF5},
    Named{"F6", kF6},          Named{"F7", kF7},             Named{"F8", kF8},
    Named{"F9", kF9},          Named{"F10", kF10},           Named{"Enter", -13},
    Named{"Esc", -27},         Named{"BSpace", -8},          Named{"Tab", -9},
    Named{"Space", -32},       Named{"M-Up", 152},           Named{"M-Down", 160},
    Named{"M-Left", 155},      Named{"M-Right", 157},
};

// The keys of the main block by the scan code Alt gives them; each key's unshifted and shifted character.
struct AltKey {
  int scan;
  char plain;
  char shifted;
};
constexpr std::array kAltKeys{
    AltKey{16, 'q', 'Q'},   AltKey{17, 'w', 'W'},    AltKey{18, 'e', 'E'},  AltKey{19, 'r', 'R'},
    AltKey{20, 't', 'T'},   AltKey{21, 'y', 'Y'},    AltKey{22, 'u', 'U'},  AltKey{23, 'i', 'I'},
    AltKey{24, 'o', 'O'},   AltKey{25, 'p', 'P'},    AltKey{26, '[', '{'},  AltKey{27, ']', '}'},
    AltKey{30, 'a', 'A'},   AltKey{31, 's', 'S'},    AltKey{32, 'd', 'D'},  AltKey{33, 'f', 'F'},
    AltKey{34, 'g', 'G'},   AltKey{35, 'h', 'H'},    AltKey{36, 'j', 'J'},  AltKey{37, 'k', 'K'},
    AltKey{38, 'l', 'L'},   AltKey{39, ';', ':'},    AltKey{40, '\'', '"'}, AltKey{41, '`', '~'},
    AltKey{43, '\\', '|'},  AltKey{44, 'z', 'Z'},    AltKey{45, 'x', 'X'},  AltKey{46, 'c', 'C'},
    AltKey{47, 'v', 'V'},   AltKey{48, 'b', 'B'},    AltKey{49, 'n', 'N'},  AltKey{50, 'm', 'M'},
    AltKey{51, ',', '<'},   AltKey{52, '.', '>'},    AltKey{53, '/', '?'},  AltKey{120, '1', '!'},
    AltKey{121, '2', '@'},  AltKey{122, '3', '#'},   AltKey{123, '4', '$'}, AltKey{124, '5', '%'},
    AltKey{125, '6', '^'},  AltKey{126, '7', '&'},   AltKey{127, '8', '*'}, AltKey{128, '9', '('},
    AltKey{129, '0', ')'},  AltKey{130, '-', '_'},   AltKey{131, '=', '+'}, AltKey{28, '\r', '\r'},
    AltKey{14, '\b', '\b'}, AltKey{165, '\t', '\t'},
};
}  // namespace

std::optional<int> altScanOf(char ch) {
  for (const auto& k : kAltKeys) {
    if (k.plain == ch || k.shifted == ch) return k.scan;
  }
  return std::nullopt;
}

// Besides the named keys, "M-" and a printable character names that character's Alt chord.
std::optional<Key> keyByName(std::string_view name) {
  for (const auto& n : kNames) {
    if (n.name == name) return n.scan > 0 ? extended(n.scan) : character(-n.scan);
  }
  if (name.size() == 3 && name.starts_with("M-") && name[2] > ' ') {
    if (auto scan = altScanOf(name[2])) return extended(*scan);
  }
  return std::nullopt;
}

std::string keyName(Key key) {
  for (const auto& n : kNames) {
    if ((n.scan > 0 ? extended(n.scan) : character(-n.scan)) == key) return std::string(n.name);
  }
  if (auto scan = key.scan()) {
    for (const auto& k : kAltKeys) {
      if (k.scan == *scan && k.plain > ' ') return std::string("M-") + k.plain;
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

std::ostream& operator<<(std::ostream& out, const Key& key) { return out << keys::keyName(key); }

}  // namespace con
