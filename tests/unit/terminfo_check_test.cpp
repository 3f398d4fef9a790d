// The check of a compiled terminfo description before the terminfo library reads it: a whole description
// in each number format, with and without its extended section, passes; each way a file can be cut short or
// point outside itself is refused.
#include "console/terminal/terminfo_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace con::term {
namespace {

// Writes the low byte first, so 01036, which is 0x021E, becomes 1E 02. The cast to an unsigned
// word comes before the shift so that negative offsets keep their two's complement form: -1
// becomes FF FF and -2 becomes FE FF.
void putWord(std::string& out, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>(word >> 8);
}

// A small description laid out as the compiler writes it; each part can be spoilt before it is put together.
struct Description {
  // Octal. This magic gives each number four bytes, while 0432 gives it two.
  int magic = 01036;
  std::string names = std::string("test|a test terminal") + '\0';
  std::string flags = {1, 0, 1};
  std::vector<int> numbers = {80, 25};
  // The two offsets that are not negative must each land on the start of a string in the ten-byte
  // table: 0 on the cursor string and 5 on the clear string, behind two NULs. -1 means absent and
  // -2 cancelled.
  std::vector<int> offsets = {0, -1, 5, -2};
  std::string table = std::string("\x1b[H") + '\0' + '\0' + "\x1b[2J" + '\0';
  bool extended = false;
  std::vector<int> extendedCounts = {1, 0, 1};   // flags, numbers, strings
  // The name offsets count from the end of the values, not from the table's start. After "ab" and
  // its NUL, 0 finds "AX" and 3 finds "Ss".
  std::vector<int> extendedOffsets = {0, 0, 3};  // the string's value, then each name
  std::string extendedTable = std::string("ab") + '\0' + "AX" + '\0' + "Ss" + '\0';

  std::string bytes() const {
    std::string out;
    for (int word : {magic, static_cast<int>(names.size()), static_cast<int>(flags.size()),
                     static_cast<int>(numbers.size()), static_cast<int>(offsets.size()),
                     static_cast<int>(table.size())}) {
      putWord(out, word);
    }
    out += names + flags;
    // Numbers start on an even offset. With the default parts the header, names and flags take 12
    // + 21 + 3 = 36 bytes, so nothing is added until a case changes a length.
    if (out.size() % 2 != 0) out += '\0';
    for (int n : numbers) {
      putWord(out, n);
      // The upper half of a four-byte number. Zero is enough because the numbers here are small
      // and not negative.
      if (magic == 01036) putWord(out, 0);
    }
    for (int o : offsets) putWord(out, o);
    out += table;
    if (!extended) return out;
    if (out.size() % 2 != 0) out += '\0';
    for (int c : extendedCounts) putWord(out, c);
    putWord(out, 3);  // items in the table
    putWord(out, static_cast<int>(extendedTable.size()));
    // One byte for each extended flag. No extended numbers are written after it, so a positive
    // count there would need its values added here.
    out += std::string(static_cast<std::size_t>(extendedCounts[0]), '\1');
    if (out.size() % 2 != 0) out += '\0';
    for (int o : extendedOffsets) putWord(out, o);
    out += extendedTable;
    return out;
  }
};

TEST(TerminfoCheck, WholeDescriptionsPass) {
  Description sixteen;
  sixteen.magic = 0432;
  Description thirtyTwo;
  Description withExtended;
  withExtended.extended = true;
  for (const Description& d : {sixteen, thirtyTwo, withExtended}) {
    EXPECT_TRUE(isReadableDescription(d.bytes())) << d.magic << " extended " << d.extended;
  }
}

TEST(TerminfoCheck, DamagedDescriptionsAreRefused) {
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
  };
  // Builds a function that starts from a fresh description at each call, applies one change and
  // lays out the bytes, so no damage carries over from case to case. The captures are copies
  // because the returned function outlives the parameters.
  const auto spoilt = [](std::function<void(Description&)> change, bool extended = false) {
    return [change, extended] {
      Description d;
      d.extended = extended;
      change(d);
      return d.bytes();
    };
  };
  // This comes to 89 bytes, with the extended header at 62 to 71. Cutting 20 bytes off therefore
  // ends inside that header, and cutting one off removes only the last name's NUL.
  const std::string whole = [] {
    Description d;
    d.extended = true;
    return d.bytes();
  }();
  const Case cases[] = {
      {"nothing at all", [] { return std::string(); }},
      {"another magic number", spoilt([](Description& d) { d.magic = 0x1234; })},
      {"names that never end", spoilt([](Description& d) { d.names = "test"; })},
      {"a string offset past the table", spoilt([](Description& d) { d.offsets[2] = 40; })},
      {"a string offset at the table's end", spoilt([](Description& d) { d.offsets[2] = 10; })},
      {"a negative offset other than absent or cancelled", spoilt([](Description& d) { d.offsets[0] = -7; })},
      {"a table whose last string never ends", spoilt([](Description& d) { d.table.back() = 'J'; })},
      {"cut inside the header", [whole] { return whole.substr(0, 7); }},
      {"cut inside the string table", [whole] { return whole.substr(0, 40); }},
      {"cut inside the extended header", [whole] { return whole.substr(0, whole.size() - 20); }},
      {"cut inside the extended table", [whole] { return whole.substr(0, whole.size() - 1); }},
      {"an extended offset past its table", spoilt([](Description& d) { d.extendedOffsets[2] = 30; }, true)},
      {"an extended table whose last name never ends",
       spoilt([](Description& d) { d.extendedTable.back() = 's'; }, true)},
      {"a negative extended count", spoilt([](Description& d) { d.extendedCounts[1] = -3; }, true)},
      {"too large to be a description", [whole] { return whole + std::string(kLargestDescription, '\0'); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(isReadableDescription(c.bytes())) << c.what;
  }
}

}  // namespace
}  // namespace con::term
