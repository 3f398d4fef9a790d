// The library in the running formulator: recipes designed one after another, in one run and the next, are
// all kept, each giving back the recipe.prn it had; a recipe ended by the break key is kept as far as it
// went; a library that cannot be read is named and left as it was, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/headless_terminal.h"
#include "formulator/beer_xml.h"
#include "formulator/formulator.h"
#include "formulator/recipe_files.h"
#include "formulator/recipe_library.h"
#include "formulator/recipe_report.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::DataFolder;

void copyTables(const DataFolder& folder) {
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) folder.copyFrom(DATA_DIR, name);
}

// The keys of one recipe from the volume question: `pounds` of the first malt, an ounce of the first hop for
// `minutes`, nothing to finish.
void addRecipeKeys(std::vector<std::string>& keys, const std::string& gallons, const std::string& name,
                   const std::string& pounds, const std::string& minutes) {
  keys.insert(keys.end(),
              {gallons, "Enter", name, "Enter", "Enter", pounds, "Enter", "Esc", "x",  // grain bill
               "Enter", "1", "Enter", minutes, "Enter", "Esc", "x",                    // boiling hops
               "Esc", "x"});                                                           // finishing
}

// Runs the formulator on the keys; the print offer, which comes after the last section is written, records
// recipe.prn as the pass left it.
int runOn(Harness& h, const DataFolder& folder, const std::vector<std::string>& keys,
          std::vector<std::string>& reports) {
  h.terminal.script(keys);
  RecipeScreens screens = standardScreens();
  screens.printOffer = [&](con::Console&) { reports.push_back(folder.read(kReportFileName)); };
  return h.run([&](con::Console& c) { runFormulatorWith(c, screens); });
}

std::vector<Recipe> libraryIn(const DataFolder& folder) {
  const LibraryRead read = readLibrary(folder.read(kLibraryFileName));
  EXPECT_EQ(read.fault, "");
  return read.recipes;
}

TEST(RecipeLibraryRun, RecipesDesignedOneAfterAnotherAreAllKeptWithTheirReports) {
  DataFolder folder;
  copyTables(folder);
  std::vector<std::string> reports;
  {
    Harness h(kModuleName, true);
    std::vector<std::string> keys;
    addRecipeKeys(keys, "5", "Hopvale Pale Ale", "6", "60");
    keys.insert(keys.end(), {"0", "Enter"});
    EXPECT_EQ(runOn(h, folder, keys, reports), con::exit_status::kNormal) << h.text();
  }
  {
    // The next evening: two more in one run, the library read at its start.
    Harness h(kModuleName, true);
    std::vector<std::string> keys;
    addRecipeKeys(keys, "3.25", "Oat Stout", "9", "45");
    addRecipeKeys(keys, "10", "Mild", "2", "5");
    keys.insert(keys.end(), {"0", "Enter"});
    EXPECT_EQ(runOn(h, folder, keys, reports), con::exit_status::kNormal) << h.text();
  }
  ASSERT_EQ(reports.size(), 3u);
  const std::vector<Recipe> kept = libraryIn(folder);
  ASSERT_EQ(kept.size(), 3u);
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(reportText(kept[i]), reports[i]) << "recipe " << i + 1;
  EXPECT_EQ(kept[0].beerName, "Hopvale Pale Ale");
  EXPECT_EQ(kept[1].beerName, "Oat Stout");
  EXPECT_EQ(kept[2].beerName, "Mild");
  EXPECT_EQ(folder.read(kReportFileName), reports[2]) << "recipe.prn is the newest recipe's";
}

TEST(RecipeLibraryRun, ARecipeEndedByTheBreakKeyIsKeptAsFarAsItWent) {
  DataFolder folder;
  copyTables(folder);
  Harness h(kModuleName, true);
  h.terminal.script({"5", "Enter", "Broken Ale", "Enter", "Enter", "4", "Enter", "Esc", "x", "C-c", "x"});
  RecipeScreens screens = standardScreens();
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, screens); }), con::exit_status::kBreak)
      << h.text();
  const std::vector<Recipe> kept = libraryIn(folder);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].beerName, "Broken Ale");
  EXPECT_FALSE(kept[0].boilingHops.has_value());
  EXPECT_EQ(reportText(kept[0]), folder.read(kReportFileName));
}

TEST(RecipeLibraryRun, ALibraryItCannotReadIsNamedAndKeptWithNothingWritten) {
  struct Case {
    const char* what;
    std::string library;
    std::string errorLine;
  };
  const std::string tooLarge = "larger";  // made below: a file one byte past the bound
  const Case cases[] = {
      {"not well-formed", "<RECIPES><RECIPE>",
       "recipes.xml: not well-formed XML (Start-end tags mismatch at byte 16); it is kept as it is"},
      {"another program's document", "<RECIPES><RECIPE><NAME>Bt: Pale</NAME></RECIPE></RECIPES>",
       "recipes.xml: recipe 1 cannot be taken back: it has no KAVROLIN_RECIPE record (it was not written by "
       "this program); it is kept as it is"},
      {"too large", tooLarge,
       "recipes.xml: larger than 64 MiB, the most the formulator reads; it is kept as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder folder;
    copyTables(folder);
    folder.write(kReportFileName, "the last report\r\n");
    folder.write(kLibraryFileName, c.library);
    if (c.library == tooLarge)
      std::filesystem::resize_file(folder.path() / kLibraryFileName, kLargestLibrary + 1);
    const auto size = std::filesystem::file_size(folder.path() / kLibraryFileName);
    Harness h(kModuleName, true);
    h.terminal.script({"x"});
    EXPECT_EQ(h.run(runFormulator), con::exit_status::kFatal) << h.text();
    EXPECT_EQ(h.errorLine, c.errorLine);
    EXPECT_NE(h.text().find("Recipe library cannot be read in line 120 of module KAVROLIN"),
              std::string::npos)
        << h.text();
    EXPECT_EQ(std::filesystem::file_size(folder.path() / kLibraryFileName), size);
    if (c.library != tooLarge) {
      EXPECT_EQ(folder.read(kLibraryFileName), c.library);
    }
    EXPECT_EQ(folder.read(kReportFileName), "the last report\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / kBeerXmlFileName));
  }
}

// A library there that cannot be opened (a folder of that name) is not a missing one: the run ends with the
// file's error, naming it, and no recipe is begun.
TEST(RecipeLibraryRun, ALibraryThatCannotBeOpenedEndsTheRunNamingIt) {
  DataFolder folder;
  copyTables(folder);
  std::filesystem::create_directory(folder.path() / kLibraryFileName);
  Harness h(kModuleName, true);
  h.terminal.script({"x"});
  EXPECT_EQ(h.run(runFormulator), con::exit_status::kFatal) << h.text();
  EXPECT_EQ(h.errorLine.substr(0, 13), "recipes.xml: ") << h.errorLine;
  EXPECT_NE(h.text().find("Path/File access error in line 120 of module KAVROLIN"), std::string::npos)
      << h.text();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kReportFileName));
}

}  // namespace
}  // namespace formulator
