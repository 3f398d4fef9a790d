// The grain bill, boiling hops and finishing hops screens on the headless terminal: drawing, keys, questions,
// the scrolled-question redraw and the report sections they write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "formulator/recipe_report.h"
#include "formulator/screens.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::crlf;
using testsupport::DataFolder;

// Spells out the width of a gap in an expected row, where a long run of blanks in a literal would
// be hard to count.
std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Five malt records (the last is the volume entry), four hops, three finishing hops.
IngredientTables fixtureTables() {
  // Entries are numbered from 1: element 0 is an empty filler, and `count` leaves it out, so it is
  // also the index of the last entry.
  IngredientTables tables;
  // The long names are there to be cut. The malt list shows 14 characters ("Crystal Malt 6"), the
  // hop lists 17 ("Twenty Characters") and the report 16 ("Twenty Character"), while the questions
  // use the whole name.
  tables.malts.entries = {{},
                          {"Light Extract", 1.036f, 2.5f},
                          {"Crystal Malt 60L", 1.034f, 60},
                          {"Chocolate Malt", 1.028f, 350},
                          {"Twenty Characters Ab", 1.036f, 1.8f},
                          {"Wort volume, gallons", 0, 0}};
  // The count includes the volume entry, so there are four real malts. With an odd count the left
  // column gets the smaller half: malts 1 and 2 on the left, 3 to 5 on the right.
  tables.malts.count = 5;
  tables.hops.entries = {
      {}, {"Hallertau", 5.0f}, {"Northern Brewer", 8.5f}, {"Cascade", 6.5f}, {"Galena", 12}};
  tables.hops.count = 4;
  tables.finishingHops.entries = {{}, {"Hallertau"}, {"Saaz"}, {"Twenty Characters Ab"}};
  tables.finishingHops.count = 3;
  return tables;
}

// Declared ahead because ScreenBody names the class, and the class in turn takes a ScreenBody in
// runThenEsc.
class ScreenRun;
// One of the three screens, for tables of cases that run each.
using ScreenBody = void (*)(con::Console&, ScreenRun&);

// One screen run in a temporary folder; the screen is kept as it stood at every wait for a key, so
// snapshots[k] is what the user saw before script item k was typed.
class ScreenRun {
 public:
  // Fixes the date, since the grain bill's report prints it, and starts recording. The callback
  // keeps `this`, so a ScreenRun must stay where it was built and can't be copied or moved while
  // in use.
  ScreenRun() {
    harness.console.setTodayForTesting(2026, 5, 3);
    harness.terminal.onWait([this](const con::Screen& screen) { snapshots.push_back(screen); });
  }
  // Loads the script before the screen starts, then runs `body`. The result is -1 when the body
  // simply returns, as these screens do after their last key.
  int run(const std::vector<std::string>& script, const std::function<void(con::Console&)>& body) {
    harness.terminal.script(script);
    return harness.run(body);
  }
  // The text of a row, counted from 1 as on the screen. A snapshot that was never taken throws
  // instead of reading past the end.
  std::string row(std::size_t snapshot, int row) const {
    return con::testing::rowText(snapshots.at(snapshot), row);
  }
  std::string report() const { return folder.read("recipe.prn"); }
  // Runs the screen on `keys`, then Esc and a key; returns the snapshot the user saw before the Esc.
  std::size_t runThenEsc(std::vector<std::string> keys, ScreenBody screen);

  // Each screen alone, saving its section as the main flow does; the volume the grain bill leaves is kept.
  void grainBill(con::Console& console, const std::string& name = "Pale Ale") {
    // The screen gets the starting volume and hands back the one the user left, which replaces
    // `gallons` so that tests can check it and a later screen would start from it.
    GrainBillMade made = runGrainBill(console, tables, gallons);
    const con::CalendarDate today = console.today();
    gallons = made.batchGallons;
    // A grain bill starts a new recipe: the malts are moved in and the two lists after them start
    // empty. `gallons` must already hold the new volume at this point.
    recipe = Recipe{gallons, name, {today.year, today.month, today.day}, std::move(made.malts), {}, {}};
    saveSection(console, library, recipe);
  }
  void boilingHops(con::Console& console) {
    // A hop screen run alone has had no grain bill to set the recipe's volume, so it is copied in
    // before the section is saved. The rest of the recipe is left as it was.
    recipe.batchGallons = gallons;
    recipe.boilingHops = runBoilingHops(console, tables, gallons);
    saveSection(console, library, recipe);
  }
  void finishingHops(con::Console& console) {
    recipe.batchGallons = gallons;
    recipe.finishingHops = runFinishingHops(console, tables, gallons);
    saveSection(console, library, recipe);
  }

  // Declared first, so the folder exists before the console is built and is removed only after the
  // console is gone.
  DataFolder folder;  // entered for the run, so the report lands there
  RecipeLibrary library;
  Harness harness{kModuleName, true};
  std::vector<con::Screen> snapshots;
  // Each run has its own copy, so a test can rename or drop entries without touching another test.
  IngredientTables tables = fixtureTables();
  // Compared exactly in the tests. Steps of a quarter have exact float values, so 5.5 plus one
  // step is 5.75 with no rounding.
  float gallons = 5.5f;
  Recipe recipe;
};

// The grain bill's rows before anything is picked, for a volume of 5.5 gallons.
std::vector<std::string> freshGrainBillRows() {
  // In each half the marker takes the first column, the name starts at the fourth and the pounds
  // fill columns 31 to 35. The right half is the same layout 38 columns further on, so its pounds
  // are in columns 69 to 73.
  return {
      "The following ingredients are available for homebrewing:",
      "",
      "   INGREDIENT        SG Deg Lov lbs" + spaces(3) + "   INGREDIENT        SG Deg Lov lbs",
      "   Light Extract  1.036   2.5  0.00" + spaces(3) + "   Chocolate Malt 1.028 350.0  0.00",
      "   Crystal Malt 6 1.034  60.0  0.00" + spaces(3) + "   Twenty Charact 1.036   1.8  0.00",
      spaces(38) + "   Wort volume, g 0.000   0.0  0.00",
      "Total number of pounds = " + spaces(5) + " 0.00",
      "Total number of gallons = " + spaces(4) + " 5.50",
      "Original gravity = " + spaces(12) + "1.000",
      "Color (Degs Lovibond) = " + spaces(5) + "  0.0",
  };
}

std::vector<std::string> freshBoilingHopsRows() {
  // Ounces and minutes together fill columns 27 to 34, and the right half stands 40 columns
  // further on. That is why the tests cut eight characters at index 26 or 66.
  return {
      "The following hop varieties are available for boiling:",
      "",
      "    VARIETY           BU's  OZ MINS         VARIETY           BU's  OZ MINS",
      "   Hallertau          5.0  0.00  0         Cascade            6.5  0.00  0",
      "   Northern Brewer    8.5  0.00  0         Galena            12.0  0.00  0",
  };
}

std::vector<std::string> freshFinishingHopsRows() {
  // There is no units column here, so ounces and minutes start at index 21, or 61 in the right
  // half. Three hops split into one on the left and two on the right, which leaves the left of row
  // 5 empty.
  return {
      "The following hop varieties are available for homebrewing:",
      "    FINISHING HOPS",
      "    VARIETY             OZ MINS             VARIETY             OZ MINS",
      "   Hallertau          0.00  0              Saaz               0.00  0",
      spaces(40) + "   Twenty Characters  0.00  0",
  };
}

// The rows with the marker drawn at the first entry, as a screen shows them while the picker waits.
std::vector<std::string> withFirstMarker(std::vector<std::string> rows) {
  // Index 3 is screen row 4, where the first entry stands in all three lists.
  rows.at(3).at(0) = 'X';
  return rows;
}

// All 24 rows of the text window: `top` from row 1, the rows `more` names, every other row empty.
std::vector<std::string> rows24(std::vector<std::string> top,
                                const std::vector<std::pair<int, std::string>>& more) {
  // Resizing adds empty strings, so a row that isn't named is expected to be empty instead of
  // going unchecked. The rows in `more` count from 1, hence the subtraction.
  top.resize(24);
  for (const auto& [row, text] : more) top.at(static_cast<std::size_t>(row - 1)) = text;
  return top;
}

// Compares only as many rows as it is given, from row 1 on; pass the result of rows24 to cover the
// whole text window.
void expectRows(const ScreenRun& run, std::size_t snapshot, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(run.row(snapshot, static_cast<int>(i) + 1), rows[i])
        << "snapshot " << snapshot << ", row " << i + 1;
  }
}

// Row text carries no colours or blinking, so the marker is checked on its cell: a blinking X,
// foreground 14 on background 6.
void expectMarkerAt(const con::Screen& screen, int row, int column) {
  const con::Cell& cell = screen.at(row, column);
  EXPECT_EQ(cell.ch, 'X') << "marker at " << row << "," << column;
  EXPECT_EQ(cell.fg, 14);
  EXPECT_EQ(cell.bg, 6);
  EXPECT_TRUE(cell.blink);
}

// Wraps the member function as the one-argument body that run() takes. `run` is held by reference
// and must outlive the call; `name` is copied, because the default argument is a temporary that
// would be gone by then.
auto grainBill(ScreenRun& run, const std::string& name = "Pale Ale") {
  return [&run, name](con::Console& console) { run.grainBill(console, name); };
}

auto boilingHops(ScreenRun& run) {
  return [&run](con::Console& console) { run.boilingHops(console); };
}
auto finishingHops(ScreenRun& run) {
  return [&run](con::Console& console) { run.finishingHops(console); };
}

// These lambdas capture nothing and so convert to plain function pointers, which lets a table of
// cases hold them as constants. The ScreenRun comes in as an argument instead.
constexpr ScreenBody kGrainBill = [](con::Console& console, ScreenRun& run) { run.grainBill(console); };
constexpr ScreenBody kBoilingHops = [](con::Console& console, ScreenRun& run) { run.boilingHops(console); };
constexpr ScreenBody kFinishingHops = [](con::Console& console, ScreenRun& run) {
  run.finishingHops(console);
};

// Esc leaves the screen and "x" answers the final key wait. With n keys there are n + 2 snapshots,
// and the one before Esc has index n, which is the size minus 2; for no keys it is 0. The count is
// checked with EXPECT because gtest's ASSERT macros can't be used in a function that returns a
// value.
std::size_t ScreenRun::runThenEsc(std::vector<std::string> keys, ScreenBody screen) {
  keys.insert(keys.end(), {"Esc", "x"});
  run(keys, [this, screen](con::Console& console) { screen(console, *this); });
  EXPECT_EQ(snapshots.size(), keys.size()) << "one wait for each key";
  return snapshots.size() - 2;
}

// Each screen as it stands before the first key: its list with the blinking marker on the first entry, its
// figures, and nothing else in the text window.
TEST(IngredientScreens, FirstDrawing) {
  struct Case {
    const char* what;
    ScreenBody screen;
    float gallons;
    std::vector<std::string> rows;  // rows 1 to 24
  };
  const std::vector<Case> cases = {
      {"grain bill", kGrainBill, 5.5f, rows24(withFirstMarker(freshGrainBillRows()), {})},
      {"boiling hops", kBoilingHops, 5.5f,
       rows24(withFirstMarker(freshBoilingHopsRows()),
              {{21, "The beer has  0.00  bittering units, or  0.00  per gallon in  5.50  gals of wort"},
               {22, "The beer will be very mildly bitter"}})},
      {"finishing hops", kFinishingHops, 5,
       rows24(withFirstMarker(freshFinishingHopsRows()),
              {{21, "The beer will have little hop flavor, and no hop aroma"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRun run;
    run.gallons = c.gallons;
    // With no keys of its own the case has its first snapshot right before Esc, so index 0 is the
    // untouched first drawing.
    ASSERT_EQ(run.runThenEsc({}, c.screen), 0u);
    expectRows(run, 0, c.rows);
    expectMarkerAt(run.snapshots[0], 4, 1);
  }
}

TEST(GrainBill, EscAsTheFirstKey) {
  ScreenRun run;
  // The body returns after the key wait and doesn't end the program, which run() reports as -1.
  EXPECT_EQ(run.run({"Esc", "x"}, grainBill(run)), -1);
  ASSERT_EQ(run.snapshots.size(), 2u);
  // After Esc: no marker, the report written, the key wait.
  EXPECT_EQ(run.row(1, 4),
            "   Light Extract  1.036   2.5  0.00" + spaces(3) + "   Chocolate Malt 1.028 350.0  0.00");
  EXPECT_EQ(run.row(1, 23), "press any key to continue");
  // Malts at 0 pounds are left out, so the ingredient heading is followed at once by the totals.
  EXPECT_EQ(run.report(), crlf({"Homebrew recipe designed on 05-03-2026", " ", "Pale Ale",
                                "Recipe for  5.5  gallons of wort", " ", "INGREDIENT         LBS",
                                "Starting gravity will be 1.000", "Color in degrees Lovibond will be  0.0"}));
}

TEST(GrainBill, PlusAndMinusOnMaltsAndTheVolumeEntry) {
  ScreenRun run;
  // Four quarters on malt 1; "-" on malt 2 at 0; Up twice wraps to the volume entry; "+" there.
  run.run({"+", "+", "+", "+", "Down", "-", "Up", "Up", "+", "Left", "Right", "-", "Esc", "x"},
          grainBill(run));
  // Snapshot k was taken before key k, so it shows the effect of keys 0 to k - 1. Snapshot 4, for
  // example, is the screen after the four "+" keys.
  ASSERT_EQ(run.snapshots.size(), 14u);
  EXPECT_EQ(run.row(4, 4).substr(30, 5), " 1.00");
  EXPECT_EQ(run.row(4, 7), "Total number of pounds =       1.00");
  EXPECT_EQ(run.row(4, 9), "Original gravity = " + spaces(12) + "1.007");  // 0.036 / 5.5 = 0.00655
  EXPECT_EQ(run.row(6, 5).substr(30, 5), " 0.00");
  expectMarkerAt(run.snapshots[8], 6, 39);  // the volume entry, right column
  EXPECT_EQ(run.row(9, 8), "Total number of gallons =      5.75");
  EXPECT_EQ(run.row(9, 6), spaces(38) + "X  Wort volume, g 0.000   0.0  0.00");  // its pounds stay 0
  // Left (5 - 2.5 to even: 2) and Right (2 + 2.5 to even: 4) reach malt 4; "-" there leaves the volume alone.
  expectMarkerAt(run.snapshots[11], 5, 39);
  EXPECT_EQ(run.row(12, 5).substr(68, 5), " 0.00");
  // The extra quarter gallon alone lowers the figure: 0.036 / 5.75 = 0.00626, shown as 1.006,
  // where 5.5 gallons gave 1.007.
  EXPECT_EQ(run.row(12, 9), "Original gravity = " + spaces(12) + "1.006");  // 0.036 / 5.75
  EXPECT_EQ(run.gallons, 5.75f);
}

TEST(GrainBill, MinusOnTheVolumeEntryStopsAtZero) {
  ScreenRun run;
  run.gallons = 0.25f;
  // Up from the first entry wraps to the volume entry. The first "-" takes 0.25 to 0, and the
  // second must leave it there instead of going below.
  run.run({"Up", "-", "-", "Esc", "x"}, grainBill(run));
  EXPECT_EQ(run.gallons, 0.0f);
  EXPECT_EQ(run.row(3, 8), "Total number of gallons =      0.00");
}

// "+" adds a quarter to any amount, a typed negative one included; only "-" sets a negative result to 0.
TEST(GrainBill, StepsFromATypedNegativeAmount) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // followed by Esc and a key
    int row;
    int column;
    std::string shown;
    float gallons;
  };
  // The pounds cases must leave the volume at 5.5, and the volume cases must return the stepped
  // value. For example -0.1 + 0.25 shows as 0.15, while -3 - 0.25 would be negative and becomes 0.
  const Case cases[] = {
      {"+ on -3 pounds", {"Enter", "-3", "Enter", "+"}, 4, 31, "-2.75", 5.5f},
      {"- on -3 pounds", {"Enter", "-3", "Enter", "-"}, 4, 31, " 0.00", 5.5f},
      {"+ on -0.1 pounds", {"Enter", "-0.1", "Enter", "+"}, 4, 31, " 0.15", 5.5f},
      {"+ on a volume of -2", {"Up", "Enter", "-2", "Enter", "+"}, 8, 31, "-1.75", -1.75f},
      {"- on a volume of -2", {"Up", "Enter", "-2", "Enter", "-"}, 8, 31, " 0.00", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRun run;
    const std::size_t beforeEsc = run.runThenEsc(c.keys, kGrainBill);
    // The table counts columns from 1 as the screen does, and substr from 0. Five characters are
    // the width of the amount, its sign included.
    EXPECT_EQ(run.row(beforeEsc, c.row).substr(static_cast<std::size_t>(c.column) - 1, 5), c.shown);
    EXPECT_EQ(run.gallons, c.gallons);
  }
}

TEST(HopScreens, PlusAndMinus) {
  ScreenRun boiling;
  boiling.run({"+", "+", "-", "-", "-", "Esc", "x"}, boilingHops(boiling));
  ASSERT_EQ(boiling.snapshots.size(), 7u);
  // "+" at 0 minutes sets 60; "-" down to 0 ounces clears the minutes and stops there.
  EXPECT_EQ(boiling.row(1, 4).substr(26, 8), " 0.25 60");
  // 0.25 oz x 5.0 for the full 60 minutes gives 1.25 units, and 1.25 / 5.5 = 0.227 per gallon.
  EXPECT_EQ(boiling.row(1, 21),
            "The beer has  1.25  bittering units, or  0.23  per gallon in  5.50  gals of wort");
  EXPECT_EQ(boiling.row(2, 4).substr(26, 8), " 0.50 60");
  EXPECT_EQ(boiling.row(3, 4).substr(26, 8), " 0.25 60");
  EXPECT_EQ(boiling.row(4, 4).substr(26, 8), " 0.00  0");
  EXPECT_EQ(boiling.row(5, 4).substr(26, 8), " 0.00  0");
  EXPECT_EQ(boiling.row(6, 23), "press any key to continue");
  // The hop ended at 0 ounces, so no hop line stands between the heading and the totals.
  EXPECT_EQ(boiling.report(), crlf({" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES",
                                    "Total home bittering units =   0.0", "or HBU's in 5 gallons =   0.0",
                                    "The beer will be very mildly bitter"}));

  ScreenRun finishing;
  finishing.gallons = 5;
  finishing.run({"+", "Esc", "x"}, finishingHops(finishing));
  // "+" leaves the minutes at 0: 0.25 oz at the end of the boil, A x 500 = 25.
  EXPECT_EQ(finishing.row(1, 4).substr(21, 8), " 0.25  0");
  EXPECT_EQ(finishing.row(1, 21), "The beer will have little hop flavor, and strong hop aroma");
  EXPECT_EQ(finishing.report(), crlf({" ", " ", "FINISHING HOPS", "VARIETY             OZS MINUTES",
                                      "Hallertau         0.25     0",
                                      "The beer will have little hop flavor, and strong hop aroma"}));
}

TEST(BoilingHops, KeysAndQuestions) {
  ScreenRun run;
  run.run({"+",                                               // 0: hop 1 gets 0.25 oz and 60 minutes
           "Down", "Enter", "1", "Enter", "45", "Enter",      // 1-6: hop 2 typed: 1 oz, 45 minutes
           "+",                                               // 7: 1.25 oz, the 45 minutes stay
           "Right", "Enter", "0.25", "Enter", "45", "Enter",  // 8-13: hop 4
           "-",                                               // 14: 0.25 oz at 45 minutes: both cleared
           "Esc", "x"},
          boilingHops(run));
  // Typed text and the Enter after it are separate script items, each with its own snapshot. A
  // question is therefore read in the snapshot before its answer: 3 for the ounces, 5 for the
  // minutes.
  ASSERT_EQ(run.snapshots.size(), 17u);
  EXPECT_EQ(run.row(1, 4).substr(26, 8), " 0.25 60");
  EXPECT_EQ(run.row(1, 21),
            "The beer has  1.25  bittering units, or  0.23  per gallon in  5.50  gals of wort");
  EXPECT_EQ(run.row(3, 23), "How many ounces of Northern Brewer will you use for boiling?");
  EXPECT_EQ(run.row(5, 23), "How many minutes will you boil Northern Brewer?");
  // 1.25 + 8.5 x 1 x 45 / 60 = 7.625; 7.625 / 5.5 x 5 = 6.9 gives 7.
  EXPECT_EQ(run.row(7, 5).substr(26, 8), " 1.00 45");
  EXPECT_EQ(run.row(7, 21),
            "The beer has  7.63  bittering units, or  1.39  per gallon in  5.50  gals of wort");
  EXPECT_EQ(run.row(7, 22), "The beer will be mildly bitter");
  // Once both questions are answered, row 23 must be cleared again.
  EXPECT_EQ(run.row(7, 23), "");
  EXPECT_EQ(run.row(8, 5).substr(26, 8), " 1.25 45");
  EXPECT_EQ(run.row(14, 5).substr(66, 8), " 0.25 45");
  EXPECT_EQ(run.row(15, 5).substr(66, 8), " 0.00  0");
  EXPECT_EQ(run.row(16, 23), "press any key to continue");
  // The totals come from the final amounts: 1.25 + 1.25 x 8.5 x 45 / 60 = 9.22, and 9.22 / 5.5 x 5
  // = 8.38. Hop 4 went back to 0 ounces and isn't listed.
  EXPECT_EQ(run.report(),
            crlf({" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Hallertau         0.25    60",
                  "Northern Brewer   1.25    45", "Total home bittering units =   9.2",
                  "or HBU's in 5 gallons =   8.4", "The beer will be mildly bitter"}));
}

TEST(BoilingHops, WorkedExamples) {
  struct Case {
    const char* what;
    float gallons;
    std::vector<std::string> keys;  // picking and answering on hop 1 (5.0) or hop 3 (6.5)
    std::string units, word;
  };
  // Units are ounces x strength x minutes / 60, with the minutes counted up to 60, so 90 minutes
  // gives the same 5.00 as 60. The word follows the units scaled to 5 gallons and rounded half to
  // even: 6.5 gives 6 and 9.5 gives 10. The negative case also uses hop 2: 5 - 8.5 x 10 / 60 =
  // 3.58. At volume 0 the scaled figure counts as 0, hence "very mildly" despite 20 units.
  const std::vector<Case> cases = {
      {"1 oz of 5.0 for 60 minutes in 5.5 gallons",
       5.5f,
       {"Enter", "1", "Enter", "60", "Enter"},
       "The beer has  5.00  bittering units, or  0.91  per gallon in  5.50  gals of wort",
       "very mildly"},
      {"boiled 30 minutes",
       5.5f,
       {"Enter", "1", "Enter", "30", "Enter"},
       "The beer has  2.50  bittering units, or  0.45  per gallon in  5.50  gals of wort",
       "very mildly"},
      {"boiled 90 minutes",
       5.5f,
       {"Enter", "1", "Enter", "90", "Enter"},
       "The beer has  5.00  bittering units, or  0.91  per gallon in  5.50  gals of wort",
       "very mildly"},
      {"2 oz of 6.5 for 60 minutes in 5 gallons",
       5,
       {"Right", "Enter", "2", "Enter", "60", "Enter"},
       "The beer has 13.00  bittering units, or  2.60  per gallon in  5.00  gals of wort",
       "medium"},
      {"exactly 6.5 in 5 gallons rounds to 6",
       5,
       {"Enter", "1.3", "Enter", "60", "Enter"},
       "The beer has  6.50  bittering units, or  1.30  per gallon in  5.00  gals of wort",
       "mildly"},
      {"exactly 9.5 in 5 gallons rounds to 10",
       5,
       {"Enter", "1.9", "Enter", "60", "Enter"},
       "The beer has  9.50  bittering units, or  1.90  per gallon in  5.00  gals of wort",
       "mild-medium"},
      {"-10 minutes lower the units",
       5,
       {"Enter", "1", "Enter", "60", "Enter", "Down", "Enter", "1", "Enter", "-10", "Enter"},
       "The beer has  3.58  bittering units, or  0.72  per gallon in  5.00  gals of wort",
       "very mildly"},
      {"Enter alone at the ounces: 0, the minutes still asked",
       5,
       {"Enter", "Enter", "60", "Enter"},
       "The beer has  0.00  bittering units, or  0.00  per gallon in  5.00  gals of wort",
       "very mildly"},
      {"volume 0: no per-gallon figures",
       0,
       {"Enter", "4", "Enter", "60", "Enter"},
       "The beer has 20.00  bittering units, or  0.00  per gallon in  0.00  gals of wort",
       "very mildly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRun run;
    run.gallons = c.gallons;
    const std::size_t beforeEsc = run.runThenEsc(c.keys, kBoilingHops);
    EXPECT_EQ(run.row(beforeEsc, 21), c.units);
    EXPECT_EQ(run.row(beforeEsc, 22), "The beer will be " + c.word + " bitter");
    // The report must use the same word as the screen. Searching from the start of the sentence to
    // its line end keeps "mildly" from matching inside "very mildly".
    EXPECT_NE(run.report().find("The beer will be " + c.word + " bitter\r\n"), std::string::npos);
  }
}

TEST(FinishingHops, KeysAndQuestions) {
  ScreenRun run;
  run.gallons = 5;
  run.run({"+",                                             // 0: 0.25 oz, minutes stay 0
           "Right", "Enter", "1", "Enter", "15", "Enter",   // 1-6: hop 2 (right column): 1 oz, 15 minutes
           "Down", "Enter", "0.5", "Enter", "45", "Enter",  // 7-12: hop 3 at 45 minutes adds nothing
           "Up", "Up", "-",                                 // 13-15: hop 1 back to 0 oz, 0 minutes
           "Esc", "x"},
          finishingHops(run));
  // Sixteen keys, then Esc and the closing key. Hop 2 is in the right column of row 4, and Down
  // from it reaches hop 3 on row 5.
  ASSERT_EQ(run.snapshots.size(), 18u);
  EXPECT_EQ(run.row(1, 4).substr(21, 8), " 0.25  0");
  EXPECT_EQ(run.row(1, 21), "The beer will have little hop flavor, and strong hop aroma");  // A x 500 = 25
  EXPECT_EQ(run.row(3, 23), "How many ounces of Saaz will you use for boiling?");
  EXPECT_EQ(run.row(5, 23), "How many minutes will you boil Saaz?");
  EXPECT_EQ(run.row(7, 4).substr(61, 8), " 1.00 15");
  EXPECT_EQ(run.row(7, 21), "The beer will have strong hop flavor, and strong hop aroma");
  EXPECT_EQ(run.row(9, 23), "How many ounces of Twenty Characters Ab will you use for boiling?");
  EXPECT_EQ(run.row(13, 5).substr(61, 8), " 0.50 45");
  EXPECT_EQ(run.row(13, 21), "The beer will have strong hop flavor, and strong hop aroma");
  EXPECT_EQ(run.row(16, 4).substr(21, 8), " 0.00  0");
  // Taking hop 1 away removes the aroma but not the flavor: its 0 minutes had given only aroma,
  // and the 15 minutes of hop 2 give only flavor.
  EXPECT_EQ(run.row(16, 21), "The beer will have strong hop flavor, and no hop aroma");
  // Hop 3 is listed although its 45 minutes add nothing to either phrase; what counts for the list
  // is an amount above 0. Its name is cut to 16 characters here.
  EXPECT_EQ(run.report(), crlf({" ", " ", "FINISHING HOPS", "VARIETY             OZS MINUTES",
                                "Saaz              1.00    15", "Twenty Character  0.50    45",
                                "The beer will have strong hop flavor, and no hop aroma"}));
}

TEST(FinishingHops, NegativeSumsGiveEmptyPhrases) {
  ScreenRun run;
  run.gallons = 5;
  run.run({"Enter", "-1", "Enter", "15", "Enter", "Esc", "x"}, finishingHops(run));
  // A flavor sum below 0 matches no phrase, so nothing stands between "have" and the comma, while
  // the aroma still reads "no hop aroma".
  EXPECT_EQ(run.row(5, 21), "The beer will have , and no hop aroma");
  // Negative ounces are left out of the report.
  EXPECT_EQ(run.report(), crlf({" ", " ", "FINISHING HOPS", "VARIETY             OZS MINUTES",
                                "The beer will have , and no hop aroma"}));
}

TEST(GrainBill, TypedAmounts) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    float gallonsAfter;
    std::vector<std::string> totals;  // rows 7 to 10 before Esc
  };
  // Gravity and color are sums over the malts divided by the volume. For 6 lb: 6 x 0.036 / 5.5 =
  // 0.039 and 6 x 2.5 / 5.5 = 2.7. With -3 lb of malt 2 added: (0.216 - 0.102) / 5.5 = 0.021 and
  // (15 - 180) / 5.5 = -30.0. The cases open the question with Enter, a blank, a letter or F1, as
  // keys without a task of their own all do so.
  const std::vector<Case> cases = {
      {"6 lb of 1.036 / 2.5 in 5.5 gallons",
       {"Enter", "6", "Enter"},
       5.5f,
       {"Total number of pounds = " + spaces(5) + " 6.00", "Total number of gallons = " + spaces(4) + " 5.50",
        "Original gravity = " + spaces(12) + "1.039", "Color (Degs Lovibond) = " + spaces(5) + "  2.7"}},
      {"Enter alone at a pounds question sets 0",
       {"Enter", "6", "Enter", "x", "Enter"},
       5.5f,
       {"Total number of pounds = " + spaces(5) + " 0.00", "Total number of gallons = " + spaces(4) + " 5.50",
        "Original gravity = " + spaces(12) + "1.000", "Color (Degs Lovibond) = " + spaces(5) + "  0.0"}},
      {"-3 lb accepted: the totals drop",
       {"Enter", "6", "Enter", "Down", " ", "-3", "Enter"},
       5.5f,
       {"Total number of pounds = " + spaces(5) + " 3.00", "Total number of gallons = " + spaces(4) + " 5.50",
        "Original gravity = " + spaces(12) + "1.021", "Color (Degs Lovibond) = " + spaces(5) + "-30.0"}},
      {"the volume question on the volume entry",
       {"Enter", "6", "Enter", "Up", "F1", "8", "Enter"},
       8,
       {"Total number of pounds = " + spaces(5) + " 6.00", "Total number of gallons = " + spaces(4) + " 8.00",
        "Original gravity = " + spaces(12) + "1.027", "Color (Degs Lovibond) = " + spaces(5) + "  1.9"}},
      {"Enter alone at the volume question: volume 0, no per-gallon figures",
       {"Enter", "6", "Enter", "Up", "X", "Enter"},
       0,
       {"Total number of pounds = " + spaces(5) + " 6.00", "Total number of gallons = " + spaces(4) + " 0.00",
        "Original gravity = " + spaces(12) + "1.000", "Color (Degs Lovibond) = " + spaces(5) + "  0.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRun run;
    const std::size_t beforeEsc = run.runThenEsc(c.keys, kGrainBill);
    for (int row = 7; row <= 10; ++row)
      EXPECT_EQ(run.row(beforeEsc, row), c.totals[row - 7]) << "row " << row;
    EXPECT_EQ(run.gallons, c.gallonsAfter);
    // The answered question must be gone from row 23 before the next key is taken.
    EXPECT_EQ(run.row(beforeEsc, 23), "");
  }
}

TEST(GrainBill, OnlyTheVolumeEntry) {
  ScreenRun run;
  // The last entry counts as the volume entry, so with a count of 1 that entry is both the first
  // and the last, and there is no malt to pick.
  run.tables.malts.entries = {{}, {"Wort volume, gallons", 0, 0}};
  run.tables.malts.count = 1;
  // h = 0: the one entry stands in the right column and the totals start on row 5.
  run.run({"+", "Enter", "Enter", "Esc", "x"}, grainBill(run));
  EXPECT_EQ(run.row(0, 4), spaces(38) + "X  Wort volume, g 0.000   0.0  0.00");
  // The totals follow right below the longer column. Here that column is one row long, so they
  // move up from row 7 to row 5.
  EXPECT_EQ(run.row(0, 5), "Total number of pounds = " + spaces(5) + " 0.00");
  EXPECT_EQ(run.row(1, 6), "Total number of gallons = " + spaces(4) + " 5.75");
  // The first Enter opens the volume question and the second answers it with nothing, which sets
  // the volume to 0 and drops the 5.75 reached by "+".
  EXPECT_EQ(run.row(3, 6), "Total number of gallons = " + spaces(4) + " 0.00");
  EXPECT_EQ(run.row(3, 7), "Original gravity = " + spaces(12) + "1.000");
  EXPECT_EQ(run.gallons, 0.0f);
  // A volume of 0 is printed without decimals, and the gravity and color lines fall back to 1.000
  // and 0.0 as there is nothing to divide by.
  EXPECT_EQ(run.report(), crlf({"Homebrew recipe designed on 05-03-2026", " ", "Pale Ale",
                                "Recipe for  0  gallons of wort", " ", "INGREDIENT         LBS",
                                "Starting gravity will be 1.000", "Color in degrees Lovibond will be  0.0"}));
}

TEST(GrainBill, QuestionTextOnRow23) {
  ScreenRun run;
  run.run({"Enter", "1", "Enter", "Up", "Enter", "", "Enter", "Esc", "x"}, grainBill(run));
  // The question names the malt in full, and for the volume entry it asks for gallons instead of
  // pounds.
  EXPECT_EQ(run.row(1, 23), "How many pounds of Light Extract will you use?");
  EXPECT_EQ(run.row(5, 23), "How many gallons of wort do you want to use?");
  // The volume entry's own pounds field is never rewritten.
  EXPECT_EQ(run.row(7, 6), spaces(38) + "X  Wort volume, g 0.000   0.0  0.00");
}

// A re-prompt, an overflow or a question longer than its row scrolls the text window; the screen then
// stands as if it had been drawn afresh with the new amounts.
TEST(IngredientScreens, ScrolledQuestionsLeaveEveryRowInPlace) {
  struct Case {
    const char* what;
    std::string longName;  // replaces the name of hop 1 (boiling and finishing) when not empty
    std::vector<std::string> keys;
    ScreenBody screen;
    std::vector<std::string> rows;  // rows 1 to 24 before Esc
  };
  std::vector<std::string> grain = withFirstMarker(freshGrainBillRows());
  // 2 lb of malt 1 in 5.5 gallons: 2 x 0.036 / 5.5 = 0.013 for the gravity and 2 x 2.5 / 5.5 = 0.9
  // for the color.
  grain[3] = "X  Light Extract  1.036   2.5  2.00" + spaces(3) + "   Chocolate Malt 1.028 350.0  0.00";
  grain[6] = "Total number of pounds = " + spaces(5) + " 2.00";
  grain[8] = "Original gravity = " + spaces(12) + "1.013";
  grain[9] = "Color (Degs Lovibond) = " + spaces(5) + "  0.9";
  std::vector<std::string> boiling = withFirstMarker(freshBoilingHopsRows());
  // 2 oz x 5.0 x 30 / 60 gives the 5.00 units expected below. Scaled to 5 gallons that is about
  // 4.5, still "very mildly".
  boiling[3] = "X  Hallertau          5.0  2.00 30         Cascade            6.5  0.00  0";
  // Kept without the marker, since the finishing hops cases write row 4 themselves with the marker
  // and the typed amounts in it.
  const std::vector<std::string> finishing = freshFinishingHopsRows();
  // The cases scroll in different ways. A refused answer such as "abc" or 40000 asks again below
  // the first question. The 170-letter name makes a question of more than two rows, which can't
  // fit from row 23 on. The shorter long name passes 80 columns, so the question ends on row 24
  // and the Enter after the answer scrolls.
  const std::vector<Case> cases = {
      {"grain bill: abc, then 2", "", {"Enter", "abc", "Enter", "2", "Enter"}, kGrainBill, rows24(grain, {})},
      {"boiling hops: abc, then 2; 40000 minutes overflow, then 30",
       "",
       {"Enter", "abc", "Enter", "2", "Enter", "40000", "Enter", "30", "Enter"},
       kBoilingHops,
       rows24(boiling,
              {{21, "The beer has  5.00  bittering units, or  0.91  per gallon in  5.50  gals of wort"},
               {22, "The beer will be very mildly bitter"}})},
      {"finishing hops: abc on both questions",
       "",
       {"Enter", "abc", "Enter", "1", "Enter", "abc", "Enter", "15", "Enter"},
       kFinishingHops,
       rows24({finishing[0], finishing[1], finishing[2],
               "X  Hallertau          1.00 15              Saaz               0.00  0", finishing[4]},
              {{21, "The beer will have strong hop flavor, and no hop aroma"}})},
      {"boiling hops: a name so long that writing the question scrolls",
       std::string(170, 'N'),
       {"Enter", "2", "Enter", "30", "Enter"},
       kBoilingHops,
       rows24({boiling[0], boiling[1], boiling[2],
               "X  NNNNNNNNNNNNNNNNN  5.0  2.00 30         Cascade            6.5  0.00  0", boiling[4]},
              {{21, "The beer has  5.00  bittering units, or  0.91  per gallon in  5.50  gals of wort"},
               {22, "The beer will be very mildly bitter"}})},
      {"finishing hops: a name so long that the question runs onto row 24",
       "A Finishing Hop With A Name Of Fifty-Two Characters",
       {"Enter", "1", "Enter", "15", "Enter"},
       kFinishingHops,
       rows24({finishing[0], finishing[1], finishing[2],
               "X  A Finishing Hop W  1.00 15              Saaz               0.00  0", finishing[4]},
              {{21, "The beer will have strong hop flavor, and no hop aroma"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRun run;
    // Both hop tables get the long name, as only the table of the screen being run matters. An
    // empty string keeps the fixture's names.
    if (!c.longName.empty()) {
      run.tables.hops.entries[1].name = c.longName;
      run.tables.finishingHops.entries[1].name = c.longName;
    }
    const std::size_t beforeEsc = run.runThenEsc(c.keys, c.screen);
    // Without this a case that never scrolled would pass and prove nothing about the redraw. The
    // count is compared with the first snapshot, taken before any question.
    EXPECT_GT(run.snapshots[beforeEsc].scrollCount(), run.snapshots[0].scrollCount())
        << "the case should scroll";
    // All 24 rows are compared, so a leftover piece of a question or a list shifted up by a row is
    // caught anywhere in the text window.
    expectRows(run, beforeEsc, c.rows);
    expectMarkerAt(run.snapshots[beforeEsc], 4, 1);
  }
}

}  // namespace
}  // namespace formulator
