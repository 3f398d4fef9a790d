// Loading the ingredient tables: counts, records, quoting, the end of the data and counts the screens reject.
#include "formulator/ingredients.h"

#include <gtest/gtest.h>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::crlf;
using testsupport::DataFolder;

// The first item is the record count and the records follow it. The quoted second name holds a
// comma, so a reader that split at every comma would shift all later fields by one.
const std::string kMalts =
    crlf({"3", "Pale 2-row,1.037,2", "\"Crystal, 40L\",1.034,40", "WORT VOLUME,1.000,0"});
const std::string kHops = crlf({"2", "Cascade,5.5", "Saaz,3.5"});
const std::string kFinishingHops = crlf({"1", "Saaz"});

// Writes as many records as the count line announces, so a count that is refused cannot be
// mistaken for data running out.
std::string records(int count, std::string_view record) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) text += std::string(record) + "\r\n";
  return text;
}

struct Load {
  int status;  // -1: loaded and returned
  IngredientTables tables;
  std::string screen;  // all 25 rows as one text, so a report that wraps at column 80 reads whole
};

// An empty string means that the file is not written at all, which is how a case asks for a
// missing file. A file that exists but holds no data therefore needs at least one byte, such as
// the "\x1a" used below. The folder object outlives the run that reads from it.
Load load(const std::string& malts, const std::string& hops, const std::string& finishingHops) {
  DataFolder folder;
  if (!malts.empty()) folder.write("malt.dat", malts);
  if (!hops.empty()) folder.write("hop.dat", hops);
  if (!finishingHops.empty()) folder.write("finhop.dat", finishingHops);
  Harness h(kModuleName, true);
  // One key is ready for the prompt that closes a fatal report.
  h.terminal.script({"x"});
  Load result{};
  // The tables are assigned only if the loader returns. After a fatal report they keep the empty
  // state set above, so status has to be checked before their contents mean anything.
  result.status = h.run([&](con::Console& c) { result.tables = loadIngredientTables(c); });
  for (int row = 1; row <= con::Screen::kRows; ++row)
    result.screen += con::testing::rowBytes(h.screen(), row);
  return result;
}

TEST(LoadIngredientTables, ReadsTheThreeFilesRecordByRecord) {
  const Load got = load(kMalts, kHops, kFinishingHops);
  ASSERT_EQ(got.status, -1) << got.screen;
  // Asserted before the records are looked at, because an index beyond the count throws. Entries
  // are numbered from 1.
  ASSERT_EQ(got.tables.malts.count, 3);
  EXPECT_EQ(got.tables.malts[1].name, "Pale 2-row");
  EXPECT_FLOAT_EQ(got.tables.malts[1].gravity, 1.037f);
  EXPECT_FLOAT_EQ(got.tables.malts[1].color, 2.0f);
  EXPECT_EQ(got.tables.malts[2].name, "Crystal, 40L");  // quoted: the comma stays in the name
  EXPECT_EQ(got.tables.malts[3].name, "WORT VOLUME");
  ASSERT_EQ(got.tables.hops.count, 2);
  EXPECT_EQ(got.tables.hops[2].name, "Saaz");
  EXPECT_FLOAT_EQ(got.tables.hops[2].bitterness, 3.5f);
  ASSERT_EQ(got.tables.finishingHops.count, 1);
  EXPECT_EQ(got.tables.finishingHops[1].name, "Saaz");
  // Two hops are loaded, so 3 is the first index outside. The bound is the loaded count, not the
  // room in the table, which takes longer lists in the next test.
  EXPECT_THROW(static_cast<void>(got.tables.hops[3]), std::out_of_range);
  EXPECT_EQ(got.screen.find_first_not_of(' '), std::string::npos) << "nothing is drawn while loading";
}

TEST(LoadIngredientTables, CountsDecideWhatIsRead) {
  struct Case {
    const char* what;
    std::string malts, hops, finishingHops;
    int malts_, hops_, finishingHops_;
  };
  // Items are read as one stream in which commas and line ends both separate. Reading stops once
  // the announced number of records is complete, so D and E in the first case are ignored.
  const Case cases[] = {
      {"count 3 before five records reads three", kMalts, crlf({"3", "A,1", "B,2", "C,3", "D,4", "E,5"}),
       kFinishingHops, 3, 3, 1},
      {"line ends may fall anywhere between items", crlf({"2", "Pale,1.037", "2,WORT VOLUME", "1,0"}),
       crlf({"1", "A", "4.5"}), crlf({"2", "A,B"}), 2, 1, 2},
      {"a malt list of the volume entry alone", crlf({"1", "WORT VOLUME,1.000,0"}), kHops, kFinishingHops, 1,
       2, 1},
      {"the largest lists the screens lay out", records(kMaltScreenLimit, "M,1.03,2"),
       records(kHopScreenLimit, "H,5"), records(kHopScreenLimit, "F"), kMaltScreenLimit, kHopScreenLimit,
       kHopScreenLimit},
      {"a number that is no number loads as 0", crlf({"1", "Odd,abc,x"}), crlf({"1", "Odd,none"}),
       kFinishingHops, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Load got = load(c.malts, c.hops, c.finishingHops);
    ASSERT_EQ(got.status, -1) << got.screen;
    EXPECT_EQ(got.tables.malts.count, c.malts_);
    EXPECT_EQ(got.tables.hops.count, c.hops_);
    EXPECT_EQ(got.tables.finishingHops.count, c.finishingHops_);
  }
  // The loop compares counts only, so two of its inputs are loaded again to check the values.
  const Load odd = load(crlf({"1", "Odd,abc,x"}), crlf({"1", "Odd,none"}), kFinishingHops);
  EXPECT_EQ(odd.tables.malts[1].gravity, 0.0f);
  EXPECT_EQ(odd.tables.malts[1].color, 0.0f);
  EXPECT_EQ(odd.tables.hops[1].bitterness, 0.0f);
  // The line "2,WORT VOLUME" closes the first malt with color 2 and opens the second with its
  // name; "1,0" then supplies gravity 1 and color 0.
  const Load split = load(crlf({"2", "Pale,1.037", "2,WORT VOLUME", "1,0"}), kHops, kFinishingHops);
  EXPECT_EQ(split.tables.malts[2].name, "WORT VOLUME");
  EXPECT_FLOAT_EQ(split.tables.malts[2].gravity, 1.0f);
}

TEST(LoadIngredientTables, BadFilesEndTheRunWithAReportAtLine120) {
  struct Case {
    const char* what;
    std::string malts, hops, finishingHops;
    const char* report;
  };
  // In these cases the address shows the file and the step: 0A, 0B and 0C stand for malt, hop and
  // finhop, then 10 for opening, 24 for the count, 3A for a record and 4E for the limit check.
  // 1E39 exceeds the largest float, about 3.4E38, and 40000 exceeds 32767. Finishing hop counts of
  // 50 and 51 both report the limit of 44.
  const Case cases[] = {
      {"missing malt.dat", "", kHops, kFinishingHops,
       "File not found in line 120 of module KAVROLIN at address 1C4E:0A10"},
      {"missing hop.dat", kMalts, "", kFinishingHops,
       "File not found in line 120 of module KAVROLIN at address 1C4E:0B10"},
      {"missing finhop.dat after the other two were read", kMalts, kHops, "",
       "File not found in line 120 of module KAVROLIN at address 1C4E:0C10"},
      {"fewer records than the count", kMalts, crlf({"3", "A,1", "B,2"}), kFinishingHops,
       "Input past end of file in line 120 of module KAVROLIN at address 1C4E:0B3A"},
      {"an empty file", kMalts, kHops, "\x1a",
       "Input past end of file in line 120 of module KAVROLIN at address 1C4E:0C24"},
      {"a gravity beyond the float", crlf({"1", "Big,1E39,1"}), kHops, kFinishingHops,
       "Overflow in line 120 of module KAVROLIN at address 1C4E:0A3A"},
      {"a count beyond 16 bits", crlf({"40000"}), kHops, kFinishingHops,
       "Overflow in line 120 of module KAVROLIN at address 1C4E:0A24"},
      {"malt count over the screen", records(32, "M,1.03,2"), kHops, kFinishingHops,
       "Too many records in malt.dat (32; at most 31) in line 120 of module KAVROLIN at address 1C4E:0A4E"},
      {"hop count over the screen", kMalts, records(45, "H,5"), kFinishingHops,
       "Too many records in hop.dat (45; at most 44)"},
      {"finishing hop count of 50", kMalts, kHops, records(50, "F"),
       "Too many records in finhop.dat (50; at most 44)"},
      {"finishing hop count over the table", kMalts, kHops, records(51, "F"),
       "Too many records in finhop.dat (51; at most 44)"},
      {"hop count of 0", kMalts, crlf({"0"}), kFinishingHops, "Too few records in hop.dat (0; at least 1)"},
      {"negative malt count", crlf({"-2"}), kHops, kFinishingHops,
       "Too few records in malt.dat (-2; at least 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Load got = load(c.malts, c.hops, c.finishingHops);
    EXPECT_EQ(got.status, con::exit_status::kFatal);
    // Only a part of the screen is matched, so some cases can leave out the line and address.
    EXPECT_NE(got.screen.find(c.report), std::string::npos) << got.screen;
    EXPECT_NE(got.screen.find("Hit any key to return to system"), std::string::npos) << got.screen;
  }
}

}  // namespace
}  // namespace formulator
