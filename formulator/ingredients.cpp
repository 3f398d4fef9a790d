// Loading the ingredient tables from "malt.dat", "hop.dat" and "finhop.dat", one file open at a time.
#include "formulator/ingredients.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "console/core/text_file.h"

namespace formulator {

namespace {

// Errors while loading are reported at line 120; each failing place has its own address.
constexpr std::uint16_t kLoaderSegment = 0x1C4E;

struct ListFile {
  const char* name;
  int screenLimit;
  std::uint16_t firstOffset;  // the addresses of this file's failing places count up from here
};

enum class LoadStep : std::uint16_t { kOpen = 0x00, kCount = 0x14, kRecords = 0x2A, kLimit = 0x3E };

constexpr ListFile kMaltFile{"malt.dat", kMaltScreenLimit, 0x0A10};
constexpr ListFile kHopFile{"hop.dat", kHopScreenLimit, 0x0B10};
constexpr ListFile kFinishingHopFile{"finhop.dat", kHopScreenLimit, 0x0C10};

con::ErrorSite loadSite(const ListFile& file, LoadStep step) {
  return {120, kLoaderSegment,
          static_cast<std::uint16_t>(file.firstOffset + static_cast<std::uint16_t>(step))};
}

// A count the tables or the screens cannot hold ends the run before a record is read.
void checkCount(con::Console& console, con::ErrorSiteScope& site, const ListFile& file, std::int16_t count) {
  const int limit = std::min(file.screenLimit, tableCapacity);
  if (count >= 1 && count <= limit) return;
  site.moveTo(loadSite(file, LoadStep::kLimit));
  const std::string counted = std::string(file.name) + " (" + std::to_string(count);
  const std::string why = std::string(file.name) + ": " + std::to_string(count) + " records, ";
  if (count < 1) console.fatalError("Too few records in " + counted + "; at least 1)", why + "at least 1");
  console.fatalError("Too many records in " + counted + "; at most " + std::to_string(limit) + ")",
                     why + "at most " + std::to_string(limit));
}

void readRecord(con::TextFile& file, MaltEntry& entry) {
  file.readItem(entry.name);
  file.readItem(entry.gravity);
  file.readItem(entry.color);
}

void readRecord(con::TextFile& file, HopEntry& entry) {
  file.readItem(entry.name);
  file.readItem(entry.bitterness);
}

void readRecord(con::TextFile& file, FinishingHopEntry& entry) {
  file.readItem(entry.name);
}

template <class Entry>
IngredientList<Entry> loadList(con::Console& console, const ListFile& listFile) {
  IngredientList<Entry> list;
  // Ends with the list: later failures are not the loader's.
  con::ErrorSiteScope site(console, loadSite(listFile, LoadStep::kOpen));
  con::TextFile file(console, listFile.name, con::FileMode::Input);
  site.moveTo(loadSite(listFile, LoadStep::kCount));
  file.readItem(list.count);
  checkCount(console, site, listFile, list.count);
  site.moveTo(loadSite(listFile, LoadStep::kRecords));
  list.entries.resize(static_cast<std::size_t>(list.count) + 1);
  for (int number = 1; number <= list.count; ++number)
    readRecord(file, list.entries[static_cast<std::size_t>(number)]);
  file.close();  // anything after the last counted record is never read
  return list;
}

}  // namespace

IngredientTables loadIngredientTables(con::Console& console) {
  IngredientTables tables;
  tables.malts = loadList<MaltEntry>(console, kMaltFile);
  tables.hops = loadList<HopEntry>(console, kHopFile);
  tables.finishingHops = loadList<FinishingHopEntry>(console, kFinishingHopFile);
  return tables;
}

float bitternessOf(const IngredientList<HopEntry>& hops, std::string_view name) {
  const auto sameLetters = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
  };
  for (int entry = 1; entry <= hops.count; ++entry) {
    if (sameLetters(hops[entry].name, name)) return hops[entry].bitterness;
  }
  return 0;
}

}  // namespace formulator
