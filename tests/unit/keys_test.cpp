// The scan code table: each code's key and modifier, and the names scripts and messages use.
#include "console/core/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace con::keys {
namespace {

TEST(ScanCodes, EachKeyAndModifierGivesThePcCode) {
  struct Case {
    Key base;
    Modifier modifier;
    std::optional<Scan> scan;
  };
  const Case cases[] = {
      {extended(kUp), Modifier::None, kUp},
      {extended(kUp), Modifier::Ctrl, Scan{141}},
      {extended(kUp), Modifier::Alt, Scan{152}},
      {extended(kUp), Modifier::Shift, std::nullopt},  // Shift leaves a cursor key as it is
      {extended(kRight), Modifier::Ctrl, Scan{116}},
      {extended(kHome), Modifier::Ctrl, Scan{119}},
      {extended(kPageUp), Modifier::Ctrl, Scan{132}},
      {extended(kDelete), Modifier::Alt, Scan{163}},
      {extended(kF1), Modifier::Shift, Scan{84}},
      {extended(kF10), Modifier::Ctrl, Scan{103}},
      {extended(kF10), Modifier::Alt, Scan{113}},
      {extended(kF11), Modifier::None, Scan{133}},
      {extended(kF12), Modifier::Alt, Scan{140}},
      {kTab, Modifier::Shift, Scan{15}},
      {kTab, Modifier::Alt, Scan{165}},
      {kEnter, Modifier::Alt, Scan{28}},
      {character('q'), Modifier::Alt, Scan{16}},
      {character('`'), Modifier::Alt, Scan{41}},
      {character('='), Modifier::Alt, Scan{131}},
      {character('Q'), Modifier::Alt, std::nullopt},  // the table holds a key by its unshifted character
      {character(' '), Modifier::Alt, std::nullopt},
      {kEscape, Modifier::None, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scanOf(c.base, c.modifier), c.scan)
        << keyName(c.base) << " with modifier " << static_cast<int>(c.modifier);
  }
}

TEST(ScanCodes, AltTakesACharacterShiftedOrNot) {
  const std::pair<char, int> cases[] = {
      {'q', 16}, {'Q', 16}, {'1', 120}, {'!', 120}, {'0', 129}, {')', 129}, {'\'', 40},
      {'"', 40}, {'|', 43}, {'?', 53},  {'+', 131}, {'\r', 28}, {'\b', 14}, {'\t', 165},
  };
  for (const auto& [ch, scan] : cases) EXPECT_EQ(altScanOf(ch), Scan{scan}) << "'" << ch << "'";
  for (char ch : {' ', '\x01', '\x1b', '\x7f'}) EXPECT_EQ(altScanOf(ch), std::nullopt) << int{ch};
}

// Scripts name keys by these; a name that led to another key, or two keys with one name, would send the
// wrong key without a word.
TEST(KeyNames, EveryNamedKeyIsFoundByItsName) {
  std::set<std::string> names;
  for (int code = 0; code < 256; ++code) {
    for (Key key : {extended(code), character(code)}) {
      const std::string name = keyName(key);
      if (name.starts_with("#") || name.starts_with("'")) continue;
      EXPECT_TRUE(names.insert(name).second) << name;
      EXPECT_EQ(keyByName(name), key) << name;
    }
  }
  EXPECT_EQ(names.size(), 33u + 36u + 11u);  // the named keys, M- and a letter or digit, M- and punctuation
}

TEST(KeyNames, ScriptNamesAndMessageNames) {
  const std::pair<std::string_view, std::optional<Key>> byName[] = {
      {"Up", extended(kUp)},
      {"C-End", extended(kCtrlEnd)},
      {"M-Right", extended(kAltRight)},
      {"F10", extended(kF10)},
      {"Enter", kEnter},
      {"Space", character(' ')},
      {"M-X", extended(kAltX)},
      {"M-!", extended(kAlt1)},
      {"M-[", extended(kAltLeftBracket)},
      {"F11", std::nullopt},
      {"C-Up", std::nullopt},
      {"M- ", std::nullopt},
      {"M-", std::nullopt},
      {"up", std::nullopt},
  };
  for (const auto& [name, key] : byName) EXPECT_EQ(keyByName(name), key) << name;

  const std::pair<Key, std::string_view> names[] = {
      {extended(kShiftTab), "#0+15"}, {extended(kF11), "#0+133"},
      {extended(kAltEnter), "#0+28"}, {extended(200), "#0+200"},
      {extended(kAltQ), "M-q"},       {character('x'), "'x'"},
      {character(200), "#200"},       {Key(), "?"},
  };
  for (const auto& [key, name] : names) EXPECT_EQ(keyName(key), name);
}

}  // namespace
}  // namespace con::keys
