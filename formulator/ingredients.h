// The ingredient tables: malts, boiling hops and finishing hops, loaded once at start-up from their files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/facade/console.h"

namespace formulator {

// Room for entries 1 to 50 in each list.
inline constexpr int tableCapacity = 50;

// The longest lists the screens can lay out on 25 rows: from 32 malt records on, the grain bill's totals end
// on row 24 and scroll the screen at every pass; from 45 hops on, the right column runs below row 25.
inline constexpr int kMaltScreenLimit = 31;
inline constexpr int kHopScreenLimit = 44;

struct MaltEntry {
  std::string name;
  float gravity = 0;  // specific gravity of one pound in one gallon of wort
  float color = 0;    // degrees Lovibond
};

struct HopEntry {
  std::string name;
  float bitterness = 0;  // bittering units per ounce (the alpha-acid percentage)
};

struct FinishingHopEntry {
  std::string name;
};

// A list numbered from 1 to count; slot 0 exists and stays empty.
template <class Entry>
struct IngredientList {
  std::int16_t count = 0;
  std::vector<Entry> entries = std::vector<Entry>(1);

  const Entry& operator[](int number) const {
    if (number < 1 || number > count) throw std::out_of_range("ingredient entry number outside the list");
    return entries[static_cast<std::size_t>(number)];
  }
};

struct IngredientTables {
  IngredientList<MaltEntry> malts;  // the last record is the volume entry
  IngredientList<HopEntry> hops;
  IngredientList<FinishingHopEntry> finishingHops;
};

// The bittering units per ounce of the hop of that name (letter case aside), or 0 when the list has none.
float bitternessOf(const IngredientList<HopEntry>& hops, std::string_view name);

// Reads "malt.dat", "hop.dat" and "finhop.dat" in that order. A missing or malformed file, or a count the
// screens cannot show, ends the program with the fatal report.
IngredientTables loadIngredientTables(con::Console& console);

}  // namespace formulator
