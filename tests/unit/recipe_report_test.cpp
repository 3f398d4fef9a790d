// The recipe report's section lines: layout, cut and padded names, left-out amounts, the volume-0 figures.
#include "formulator/recipe_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace formulator {
namespace {

using Lines = std::vector<std::string>;

// The brackets make the report's blank and empty lines tell apart in a failure message: " " shows
// as [ ] and "" as [].
std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += "[" + line + "]\n";
  return text;
}

// A recipe of the given volume and name, dated as the tests' runs are.
Recipe recipeOf(float gallons, std::string name) {
  // All three sections start out empty; each test fills the one it prints.
  return {gallons, std::move(name), {2026, 5, 3}, {}, {}, {}};
}

// Each row compares the whole section, heading included, so a change to one line's layout shows up
// in every row.
TEST(RecipeReport, GrainSection) {
  struct Case {
    const char* what;
    std::string beerName;
    float gallons;
    std::vector<RecipeMalt> malts;
    Lines expected;
  };
  // A malt is name, gravity, color, pounds. Gravity is 1 plus the sum of (gravity - 1) x pounds
  // over the gallons: 0.036 x 6 / 5.5 gives 1.039. Color is the sum of color x pounds over the
  // gallons: 2.5 x 6 / 5.5 gives 2.7. In the second row the unlisted -0.25 pounds still count: (3
  // - 125 + 102.5) / 7.25 is -2.7. With volume 0 both figures fall back to 1.000 and 0.0. Control
  // bytes become one character each, so the columns stay in place.
  const std::vector<Case> cases = {
      {"one malt at 6 lb in 5.5 gallons",
       "Pale Ale",
       5.5f,
       {{"Light Extract", 1.036f, 2.5f, 6}},
       {"Homebrew recipe designed on 05-03-2026", " ", "Pale Ale", "Recipe for  5.5  gallons of wort", " ",
        "INGREDIENT         LBS", "Light Extract     6.00", "Starting gravity will be 1.039",
        "Color in degrees Lovibond will be  2.7"}},
      {"names cut or padded to 16, amounts of 0 or less left out but counted, empty name",
       "",
       7.25f,
       {{"Twenty Characters Ab", 1.036f, 2, 1.5f},
        {"Crystal 60", 1.034f, 60, 0},
        {"Black Patent", 1.026f, 500, -0.25f},
        {"Sixteen Chars Ok", 1.04f, 10, 10.25f}},
       {"Homebrew recipe designed on 05-03-2026", " ", "", "Recipe for  7.25  gallons of wort", " ",
        "INGREDIENT         LBS", "Twenty Character  1.50", "Sixteen Chars Ok 10.25",
        "Starting gravity will be 1.063", "Color in degrees Lovibond will be -2.7"}},
      {"control bytes in the names written as their glyphs' printable look",
       "Ale\x1b[2J\x0c",
       5.5f,
       {{"A\x1b]2;x\x07\x0c\x10\x09\x0d\x0a\x7f", 1.036f, 2.5f, 6}},
       {"Homebrew recipe designed on 05-03-2026", " ", "Ale<[2J ", "Recipe for  5.5  gallons of wort", " ",
        "INGREDIENT         LBS", "A<]2;x\xF9 >o \xDB      6.00", "Starting gravity will be 1.039",
        "Color in degrees Lovibond will be  2.7"}},
      {"nothing picked, volume 0",
       "Nothing",
       0,
       {{"Light Extract", 1.036f, 2.5f, 0}},
       {"Homebrew recipe designed on 05-03-2026", " ", "Nothing", "Recipe for  0  gallons of wort", " ",
        "INGREDIENT         LBS", "Starting gravity will be 1.000",
        "Color in degrees Lovibond will be  0.0"}},
      {"a negative volume and totals below 1",
       "Odd",
       -2,
       {{"Light Extract", 1.036f, 2.6f, 1}},
       {"Homebrew recipe designed on 05-03-2026", " ", "Odd", "Recipe for -2  gallons of wort", " ",
        "INGREDIENT         LBS", "Light Extract     1.00", "Starting gravity will be 0.982",
        "Color in degrees Lovibond will be -1.3"}},
  };
  for (const Case& c : cases) {
    Recipe recipe = recipeOf(c.gallons, c.beerName);
    recipe.malts = c.malts;
    const Lines lines = grainSectionLines(recipe);
    // The joined lines go into the message because the bare vectors are hard to compare by eye.
    EXPECT_EQ(lines, c.expected) << c.what << "\n" << joined(lines);
  }
}

TEST(RecipeReport, BoilingSection) {
  struct Case {
    const char* what;
    std::vector<RecipeHop> hops;
    float gallons;
    Lines expected;
  };
  // Units are the first figure times ounces, scaled by the minutes. In the second row 8 x 1.5
  // gives 12, 12 x 0.25 at 30 minutes counts half and gives 1.5, and the unlisted Galena takes 1
  // away: 12.5. The next line scales the total to 5 gallons, and for volume 0 it is 0.0, so
  // nothing is divided by zero.
  const std::vector<Case> cases = {
      {"no hops",
       {{"Cascade", 6.5f, 0, 0}},
       5.5f,
       {" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Total home bittering units =   0.0",
        "or HBU's in 5 gallons =   0.0", "The beer will be very mildly bitter"}},
      {"hops with ounces, in entry order; none or negative left out but counted",
       {{"Northern Brewer", 8, 1.5f, 60},
        {"Cascade", 6.5f, 0, 45},
        {"A Name Of Twenty Ch", 12, 0.25f, 30},
        {"Galena", 1, -1, 60}},
       5,
       {" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Northern Brewer   1.50    60",
        "A Name Of Twenty  0.25    30", "Total home bittering units =  12.5", "or HBU's in 5 gallons =  12.5",
        "The beer will be medium bitter"}},
      {"volume 0: no units per 5 gallons",
       {{"Cascade", 5, 1, 60}},
       0,
       {" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Cascade           1.00    60",
        "Total home bittering units =   5.0", "or HBU's in 5 gallons =   0.0",
        "The beer will be very mildly bitter"}},
  };
  for (const Case& c : cases) {
    Recipe recipe = recipeOf(c.gallons, "Ale");
    recipe.boilingHops = c.hops;
    const Lines lines = boilingSectionLines(recipe);
    EXPECT_EQ(lines, c.expected) << c.what << "\n" << joined(lines);
  }
}

TEST(RecipeReport, FinishingSection) {
  Recipe recipe = recipeOf(5, "Ale");
  // The first figure is 0 for all three hops, since this section's lines and phrases come from
  // ounces and minutes.
  recipe.finishingHops = {{"Hallertau", 0, 1, 15}, {"Saaz", 0, 0, 10}, {"Fuggle", 0, 0.5f, 31}};
  // Saaz has no ounces and gets no line; the other two keep the order of entry. The last line
  // joins a flavor phrase and an aroma phrase in one sentence.
  const Lines expected = {" ",
                          " ",
                          "FINISHING HOPS",
                          "VARIETY             OZS MINUTES",
                          "Hallertau         1.00    15",
                          "Fuggle            0.50    31",
                          "The beer will have strong hop flavor, and no hop aroma"};
  const Lines lines = finishingSectionLines(recipe);
  EXPECT_EQ(lines, expected) << joined(lines);
  // A negative sum gives empty phrases, with nothing between and after.
  recipe.finishingHops = {{"Saaz", 0, -1, 5}};
  // Only the closing sentence is checked here. Its fixed words stay even when both phrases are
  // empty, which leaves the blank at its end.
  EXPECT_EQ(finishingSectionLines(recipe).back(), "The beer will have , and ");
}

}  // namespace
}  // namespace formulator
