// The shipped ingredient files: they load, fit the screens without overlap and hold plausible values.
#include <gtest/gtest.h>

#include <string>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "formulator/ingredients.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::DataFolder;

TEST(ShippedData, LoadsAndFitsTheScreens) {
  DataFolder folder;
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) folder.copyFrom(DATA_DIR, name);
  Harness h(kModuleName, true);
  IngredientTables tables;
  // The loader runs inside a harness session and hands its result out through the captured
  // reference. The assertion stops the test before unfilled tables are read.
  ASSERT_EQ(h.run([&](con::Console& c) { tables = loadIngredientTables(c); }), -1) << h.text();
  ASSERT_GE(tables.malts.count, 2);
  EXPECT_LE(tables.malts.count, 29);
  EXPECT_GE(tables.hops.count, 1);
  EXPECT_LE(tables.hops.count, 34);
  EXPECT_GE(tables.finishingHops.count, 1);
  EXPECT_LE(tables.finishingHops.count, 34);
  // The last malt entry is the wort volume line, not a malt. That is why at least two entries are
  // required above and the loop below stops one short: with a count of 5 it checks entries 1 to 4.
  EXPECT_NE(tables.malts[tables.malts.count].name.find("VOLUME"), std::string::npos);
  for (int i = 1; i < tables.malts.count; ++i) {
    const MaltEntry& malt = tables.malts[i];
    SCOPED_TRACE(malt.name);
    EXPECT_LE(malt.name.size(), 14u);  // the grain bill's name field
    EXPECT_GT(malt.gravity, 1.020f);
    EXPECT_LT(malt.gravity, 1.047f);
    EXPECT_GE(malt.color, 0.0f);
    EXPECT_LE(malt.color, 600.0f);
  }
  // The hop lists have no such closing entry, so their loops include the last index.
  for (int i = 1; i <= tables.hops.count; ++i) {
    SCOPED_TRACE(tables.hops[i].name);
    EXPECT_LE(tables.hops[i].name.size(), 15u);
    EXPECT_GE(tables.hops[i].bitterness, 2.0f);
    EXPECT_LE(tables.hops[i].bitterness, 18.0f);
  }
  for (int i = 1; i <= tables.finishingHops.count; ++i) EXPECT_LE(tables.finishingHops[i].name.size(), 15u);
}

TEST(ShippedData, FilesAreCodePageTextWithCrLf) {
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) {
    SCOPED_TRACE(name);
    const std::string bytes = testsupport::readBytes(std::string(DATA_DIR) + "/" + name);
    // This must come first: on an empty file the unsigned size() - 2 would wrap round and substr
    // would throw.
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Where char is signed, a code page byte such as 0xF8 would read as -8 and fail the control
      // byte check; unsigned it is 248.
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
      } else if (byte == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare carriage return at " << i;
      } else {
        // Tabs (9) fail here too, as does a DOS end-of-file mark (26).
        EXPECT_GE(byte, 32) << "control byte at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace formulator
