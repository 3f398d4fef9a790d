// A recipe designed in the real formulator opens in another brewing program: brewtarget imports recipe.xml
// without a display, and its database then holds the same name, batch size, fermentables, hops and gravity.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/support/data_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kKilogramsPerPound = 0.45359237;
constexpr double kKilogramsPerOunce = kKilogramsPerPound / 16;
constexpr double kLitresPerGallon = 3.785411784;

bool installed(const std::string& program) {
  return runCommand({"sh", "-c", "command -v " + program}).status == 0;
}

// brewtarget with a user folder of its own, and HOME and the runtime folder inside it, so it touches
// nothing outside.
class Brewtarget {
 public:
  explicit Brewtarget(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_ / "home");
    fs::create_directories(folder_ / "run");
    fs::permissions(folder_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  CommandResult run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"env",
                                     "HOME=" + (folder_ / "home").string(),
                                     "XDG_RUNTIME_DIR=" + (folder_ / "run").string(),
                                     "QT_QPA_PLATFORM=offscreen",
                                     "brewtarget",
                                     "--user-dir",
                                     folder_.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, {}, true);
  }
  fs::path database() const { return folder_ / "database.sqlite"; }
  // The rows of a query, each split at "|".
  std::vector<std::vector<std::string>> rows(const std::string& query) const {
    const CommandResult result =
        runCommand({"sqlite3", "-separator", "|", database().string(), query}, {}, true);
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<std::vector<std::string>> table;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(cell);
      table.push_back(fields);
    }
    return table;
  }

 private:
  fs::path folder_;
};

// A name the database already held is stored as "Name (1)".
std::string withoutCopyNumber(const std::string& name) {
  return std::regex_replace(name, std::regex(" \\(\\d+\\)$"), "");
}

// The number after `label` on a line of the report.
double reportFigure(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  EXPECT_NE(at, std::string::npos) << label << "\n" << report;
  return at == std::string::npos ? 0 : std::stod(report.substr(at + label.size()));
}

using BeerXmlImport = EndToEnd;

TEST_F(BeerXmlImport, BrewtargetOpensTheRecipeWithItsIngredientsAndGravity) {
  if (!installed("brewtarget") || !installed("sqlite3"))
    GTEST_SKIP() << "needs brewtarget and sqlite3 (scripts/setup-deps installs them)";
  ScratchFolder btFolder;
  const Brewtarget brewtarget(btFolder.path());
  // brewtarget imports only into a database of its own: any start in a user folder without one makes it (a
  // copy of its default database). Making a blank one beside it is the cheapest such start. Made in place,
  // the database would be opened twice and brewtarget would wait on its own lock (seconds, or past the test's
  // limit on a busy machine).
  const CommandResult blank = brewtarget.run({"--create-blank", (btFolder.path() / "blank.sqlite").string()});
  ASSERT_EQ(blank.status, 0) << blank.output;
  ASSERT_EQ(blank.output.find("database is locked"), std::string::npos) << blank.output;
  ASSERT_TRUE(fs::exists(brewtarget.database())) << blank.output;

  // On the shipped tables: 6 lb of Light syrup (entry 1), 2 lb of Pale 2-row (8), half a pound of Crystal 40
  // (16) by "+"; Cascade (3) and E. K. Goldings (10) to boil; Cascade (1) and Saaz (12) to finish.
  tmux.start({formulatorBinary().string()}, folder.path());
  const std::vector<std::string> down7(7, "Down"), down8(8, "Down"), down11(11, "Down");
  const std::string name = "Café Ale & <Friends>";
  tmux.follow({{"How many gallons of wort will you make", {"5", "Enter"}}, {"Enter name of beer > ?", {}}});
  tmux.type(name);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"Total number of pounds", {"Enter"}}, {"How many pounds of Light syrup", {"6", "Enter"}}});
  tmux.waitForText("Total number of pounds =       6.00");
  tmux.sendKeys(down7);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"How many pounds of Pale 2-row", {"2", "Enter"}}});
  tmux.waitForText("Total number of pounds =       8.00");
  tmux.sendKeys(down8);
  tmux.sendKeys({"+", "+"});
  tmux.waitForText("Total number of pounds =       8.50");
  tmux.sendKeys({"Escape"});
  tmux.follow({{"press any key to continue", {"x"}},
               {"The beer will be", {"Down", "Down", "Enter"}},
               {"How many ounces of Cascade", {"1", "Enter"}},
               {"How many minutes will you boil Cascade", {"60", "Enter"}}});
  tmux.waitForText("The beer has  5.50  bittering units");
  tmux.sendKeys(down7);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"How many ounces of E. K. Goldings", {"0.5", "Enter"}},
               {"How many minutes will you boil E. K. Goldings", {"30", "Enter"}}});
  tmux.waitForText("The beer has  6.75  bittering units");
  tmux.sendKeys({"Escape"});
  tmux.follow({{"press any key to continue", {"x"}},
               {"The beer will have", {"Enter"}},
               {"How many ounces of Cascade", {"0.5", "Enter"}},
               {"How many minutes will you boil Cascade", {"10", "Enter"}}});
  tmux.waitForText("mild hop flavor");
  tmux.sendKeys(down11);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"How many ounces of Saaz", {"1", "Enter"}},
               {"How many minutes will you boil Saaz", {"0", "Enter"}},
               {"strong hop aroma", {"Escape"}},
               {"press any key to continue", {"x"}},
               {"Do you want to print recipe to printer?", {"n", "Enter"}},
               {"How many gallons of wort will you make", {"0", "Enter"}}});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");

  const CommandResult import = brewtarget.run({"--from-xml", (folder.path() / "recipe.xml").string()});
  ASSERT_EQ(import.status, 0) << import.output;

  const auto recipes =
      brewtarget.rows("SELECT id, batch_size, og, boil_time FROM recipe WHERE name = '" + name + "'");
  ASSERT_EQ(recipes.size(), 1u) << "the recipe keeps its name";
  const std::string id = recipes[0].at(0);
  EXPECT_NEAR(std::stod(recipes[0].at(1)), 5 * kLitresPerGallon, 0.001);
  EXPECT_EQ(std::stod(recipes[0].at(3)), 60);
  const std::string report = testsupport::readBytes(folder.path() / "recipe.prn");
  EXPECT_NEAR(std::stod(recipes[0].at(2)), reportFigure(report, "Starting gravity will be "), 0.001)
      << "brewtarget's gravity against the formulator's";

  std::map<std::string, std::pair<double, std::string>> fermentables;
  for (const auto& row :
       brewtarget.rows("SELECT f.name, f.amount, f.ftype FROM fermentable f JOIN "
                       "fermentable_in_recipe r ON r.fermentable_id = f.id WHERE r.recipe_id = " +
                       id)) {
    fermentables[withoutCopyNumber(row.at(0))] = {std::stod(row.at(1)), row.at(2)};
  }
  const std::map<std::string, std::pair<double, std::string>> expectedFermentables = {
      {"Light syrup", {6 * kKilogramsPerPound, "Extract"}},
      {"Pale 2-row", {2 * kKilogramsPerPound, "Grain"}},
      {"Crystal 40", {0.5 * kKilogramsPerPound, "Grain"}},
  };
  ASSERT_EQ(fermentables.size(), expectedFermentables.size());
  for (const auto& [malt, expected] : expectedFermentables) {
    SCOPED_TRACE(malt);
    ASSERT_EQ(fermentables.count(malt), 1u);
    EXPECT_NEAR(fermentables[malt].first, expected.first, 1e-6);
    EXPECT_EQ(fermentables[malt].second, expected.second);
  }

  struct Hop {
    std::string name;
    double alpha, kilograms;
    std::string use;
    double minutes;
  };
  std::vector<Hop> hops;
  for (const auto& row : brewtarget.rows("SELECT h.name, h.alpha, h.amount, h.use, h.time FROM hop h JOIN "
                                         "hop_in_recipe r ON r.hop_id = h.id WHERE r.recipe_id = " +
                                         id + " ORDER BY h.use, h.time DESC")) {
    hops.push_back({withoutCopyNumber(row.at(0)), std::stod(row.at(1)), std::stod(row.at(2)), row.at(3),
                    std::stod(row.at(4))});
  }
  const std::vector<Hop> expectedHops = {
      {"Saaz", 3.5, 1 * kKilogramsPerOunce, "Aroma", 0},
      {"Cascade", 5.5, 1 * kKilogramsPerOunce, "Boil", 60},
      {"E. K. Goldings", 5.0, 0.5 * kKilogramsPerOunce, "Boil", 30},
      {"Cascade", 5.5, 0.5 * kKilogramsPerOunce, "Boil", 10},
  };
  ASSERT_EQ(hops.size(), expectedHops.size());
  for (std::size_t i = 0; i < hops.size(); ++i) {
    SCOPED_TRACE(expectedHops[i].name);
    EXPECT_EQ(hops[i].name, expectedHops[i].name);
    EXPECT_DOUBLE_EQ(hops[i].alpha, expectedHops[i].alpha);
    EXPECT_NEAR(hops[i].kilograms, expectedHops[i].kilograms, 1e-6);
    EXPECT_EQ(hops[i].use, expectedHops[i].use);
    EXPECT_EQ(hops[i].minutes, expectedHops[i].minutes);
  }
}

}  // namespace
}  // namespace e2e
