// Names of the keys, for scripts and messages.
#include "console/core/keys.h"

#include <array>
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
    Named{"Space", -32},
};
}  // namespace

std::optional<std::string> keyByName(std::string_view name) {
  for (const auto& n : kNames) {
    if (n.name == name) return n.scan > 0 ? extended(n.scan) : character(-n.scan);
  }
  return std::nullopt;
}

std::string keyName(std::string_view key) {
  for (const auto& n : kNames) {
    const std::string text = n.scan > 0 ? extended(n.scan) : character(-n.scan);
    if (text == key) return std::string(n.name);
  }
  if (auto scan = scanOf(key)) return "#0+" + std::to_string(*scan);
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c >= 32 && c < 127) return std::string("'") + key[0] + "'";
    return "#" + std::to_string(c);
  }
  return "?";
}

}  // namespace con::keys
