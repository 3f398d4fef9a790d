// The recipe report's section lines: layout, cut and padded names, left-out amounts, the volume-0 figures.
#include "formulator/recipe_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formulator/brewing.h"

namespace formulator {
namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += "[" + line + "]\n";
  return text;
}

TEST(RecipeReport, GrainSection) {
  struct Case {
    const char* what;
    std::string beerName;
    float gallons;
    std::vector<ReportMalt> malts;
    float gravity, color;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"one malt at 6 lb in 5.5 gallons",
       "Pale Ale",
       5.5f,
       {{"Light Extract", 6}},
       1.0393f,
       2.727f,
       {"Homebrew recipe designed on 05-03-2026", " ", "Pale Ale", "Recipe for  5.5  gallons of wort", " ",
        "INGREDIENT         LBS", "Light Extract     6.00", "Starting gravity will be 1.039",
        "Color in degrees Lovibond will be  2.7"}},
      {"names cut or padded to 16, amounts of 0 or less left out, empty name",
       "",
       7.25f,
       {{"Twenty Characters Ab", 1.5f},
        {"Crystal 60", 0},
        {"Black Patent", -3},
        {"Sixteen Chars Ok", 10.25f}},
       1.05f,
       12.25f,
       {"Homebrew recipe designed on 05-03-2026", " ", "", "Recipe for  7.25  gallons of wort", " ",
        "INGREDIENT         LBS", "Twenty Character  1.50", "Sixteen Chars Ok 10.25",
        "Starting gravity will be 1.050", "Color in degrees Lovibond will be 12.3"}},
      {"nothing picked, volume 0",
       "Nothing",
       0,
       {{"Light Extract", 0}},
       1.0f,
       0,
       {"Homebrew recipe designed on 05-03-2026", " ", "Nothing", "Recipe for  0  gallons of wort", " ",
        "INGREDIENT         LBS", "Starting gravity will be 1.000",
        "Color in degrees Lovibond will be  0.0"}},
      {"a negative volume and totals below 1",
       "Odd",
       -2,
       {{"Light Extract", 1}},
       0.982f,
       -1.25f,
       {"Homebrew recipe designed on 05-03-2026", " ", "Odd", "Recipe for -2  gallons of wort", " ",
        "INGREDIENT         LBS", "Light Extract     1.00", "Starting gravity will be 0.982",
        "Color in degrees Lovibond will be -1.3"}},
  };
  for (const Case& c : cases) {
    const Lines lines = grainSectionLines("05-03-2026", c.beerName, c.gallons, c.malts, c.gravity, c.color);
    EXPECT_EQ(lines, c.expected) << c.what << "\n" << joined(lines);
  }
}

TEST(RecipeReport, BoilingSection) {
  struct Case {
    const char* what;
    std::vector<ReportHop> hops;
    float units, gallons;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"no hops",
       {{"Cascade", 0, 0}},
       0,
       5.5f,
       {" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Total home bittering units =   0.0",
        "or HBU's in 5 gallons =   0.0", "The beer will be very mildly bitter"}},
      {"hops with ounces, in entry order; none or negative left out",
       {{"Northern Brewer", 1.5f, 60},
        {"Cascade", 0, 45},
        {"A Name Of Twenty Ch", 0.25f, 15},
        {"Galena", -1, 60}},
       13.0f,
       5,
       {" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Northern Brewer   1.50    60",
        "A Name Of Twenty  0.25    15", "Total home bittering units =  13.0", "or HBU's in 5 gallons =  13.0",
        "The beer will be medium bitter"}},
      {"volume 0: no units per 5 gallons",
       {{"Cascade", 1, 60}},
       5.0f,
       0,
       {" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES", "Cascade           1.00    60",
        "Total home bittering units =   5.0", "or HBU's in 5 gallons =   0.0",
        "The beer will be very mildly bitter"}},
  };
  for (const Case& c : cases) {
    const Lines lines = boilingSectionLines(c.hops, c.units, c.gallons, bitternessWord(c.units, c.gallons));
    EXPECT_EQ(lines, c.expected) << c.what << "\n" << joined(lines);
  }
}

TEST(RecipeReport, FinishingSection) {
  const std::vector<ReportHop> hops = {{"Hallertau", 1, 15}, {"Saaz", 0, 10}, {"Fuggle", 0.5f, -5}};
  const Lines expected = {" ",
                          " ",
                          "FINISHING HOPS",
                          "VARIETY             OZS MINUTES",
                          "Hallertau         1.00    15",
                          "Fuggle            0.50    -5",
                          "The beer will have strong hop flavor, and no hop aroma"};
  const Lines lines = finishingSectionLines(hops, "strong hop flavor", "no hop aroma");
  EXPECT_EQ(lines, expected) << joined(lines);
  // Empty phrases leave the status words with nothing between and after.
  EXPECT_EQ(finishingSectionLines({}, "", "").back(), "The beer will have , and ");
}

}  // namespace
}  // namespace formulator
