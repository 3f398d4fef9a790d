// The shipped recipe list brews what it claims: each recipe's original gravity is the formulator's figure for
// its ingredients in 5 gallons of the shipped tables, its malts and hops carry the formulator's names, its
// bitterness agrees with the usual estimate, and it gives every step a beginner must not skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/number_format.h"
#include "console/testing/headless_terminal.h"
#include "formulator/brewing.h"
#include "formulator/formulator.h"
#include "formulator/ingredients.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using testsupport::DataFolder;

struct MaltUse {
  std::string_view amount;  // as the ingredient line writes it
  std::string_view name;    // as "malt.dat" spells it
  float pounds;
};

struct HopUse {
  std::string_view amount;
  std::string_view name;  // as "hop.dat" spells it, and "finhop.dat" too for a late addition
  float ounces;
  int minutes;
};

struct RecipeCase {
  std::string_view title;  // the recipe's first line starts with it
  std::vector<MaltUse> malts;
  std::vector<HopUse> hops;
};

const std::vector<RecipeCase> kRecipes = {
    {" 1. Beginner's Pale Ale",
     {{"6.6 lb", "Light syrup", 6.6f}, {"1 lb", "Crystal 40", 1.0f}},
     {{"1 oz", "Centennial", 1.0f, 60}, {"1 oz", "Cascade", 1.0f, 15}, {"1 oz", "Cascade", 1.0f, 5}}},
    {" 2. Fireside Brown Ale",
     {{"6.6 lb", "Amber syrup", 6.6f}, {"1/2 lb", "Crystal 60", 0.5f}, {"1/4 lb", "Chocolate", 0.25f}},
     {{"1 1/2 oz", "Fuggle", 1.5f, 60}, {"1/2 oz", "E. K. Goldings", 0.5f, 10}}},
    {" 3. Simple Dry Stout",
     {{"6.6 lb", "Dark syrup", 6.6f}, {"1/2 lb", "Roast barley", 0.5f}, {"1/4 lb", "Black patent", 0.25f}},
     {{"1 1/2 oz", "Northern Brewer", 1.5f, 60}}},
    {" 4. Golden Lager",
     {{"6.6 lb", "Light syrup", 6.6f}},
     {{"1 1/2 oz", "Hallertau", 1.5f, 60}, {"1 oz", "Saaz", 1.0f, 10}}},
    {" 5. Summer Wheat Beer",
     {{"6.6 lb", "Wheat extract", 6.6f}},
     {{"1 oz", "Hallertau", 1.0f, 60}, {"1/2 oz", "Tettnang", 0.5f, 5}}},
};

// What every recipe says, with its own figures where the pattern asks for them (lines joined by one space).
const char* const kSteps[] = {
    R"(top up to 5 gallons with bottled water or with tap water boiled and cooled)",
    R"(Aerate it)",
    R"(Add the yeast (once the wort is )?at \d+ to \d+ °F)",
    R"(ferment( cool,)? at \d+ to \d+ °F)",
    R"(hydrometer)",
    R"(shows the same reading two or three days running)",
    R"(\d/\d cup corn sugar|1 cup +corn sugar)",
    R"(Dissolve the corn sugar in 2 cups of boiling water)",
    R"(room temperature \(65 to 75 °F\) for \d weeks)",
};

// The list as pages of lines, its code page 437 degree sign read as UTF-8 so the patterns can name it.
std::vector<std::vector<std::string>> recipePages() {
  const std::string bytes = testsupport::readBytes(std::string(DATA_DIR) + "/recipe.lst");
  std::vector<std::vector<std::string>> pages(1);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line;
    for (char ch : bytes.substr(start, end - start))
      line += ch == '\xF8' ? std::string("°") : std::string(1, ch);
    start = end + 2;
    if (line == "~") {
      pages.emplace_back();
    } else {
      pages.back().push_back(line);
    }
  }
  return pages;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + " ";
  return std::regex_replace(text, std::regex(" +"), " ");
}

// The entry of that name among entries 1 to `last`, or none.
template <class Entry>
const Entry* entryNamed(const IngredientList<Entry>& list, std::string_view name, int last) {
  for (int i = 1; i <= last; ++i) {
    if (list[i].name == name) return &list[i];
  }
  return nullptr;
}

// Whether one of the lines is an ingredient line that gives the amount and then names the text.
bool hasIngredientLine(const std::vector<std::string>& lines, std::string_view amount,
                       const std::string& text) {
  const std::string start = "    " + std::string(amount) + " ";
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.rfind(start, 0) == 0 && line.find(text) != std::string::npos;
  });
}

// The usual bitterness estimate (Tinseth) for hops boiled an hour or less in 3 gallons that hold all the
// extract, then topped up to 5 gallons: a thicker boil and a shorter one take up less of the hops.
double estimatedIbu(const RecipeCase& recipe, const IngredientTables& tables, float points) {
  const double boilPoints = points * 5.0 / 3.0;
  const double bigness = 1.65 * std::pow(0.000125, boilPoints);
  double ibu = 0;
  for (const HopUse& hop : recipe.hops) {
    const HopEntry* entry = entryNamed(tables.hops, hop.name, tables.hops.count);
    if (entry == nullptr) continue;
    const double timeFactor = (1.0 - std::exp(-0.04 * hop.minutes)) / 4.15;
    ibu += bigness * timeFactor * entry->bitterness / 100.0 * hop.ounces * 7490.0 / 5.0;
  }
  return ibu;
}

TEST(ShippedRecipes, EachBrewsWhatItClaims) {
  IngredientTables tables;
  {
    DataFolder folder;
    for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) folder.copyFrom(DATA_DIR, name);
    con::testing::Harness h(kModuleName, true);
    ASSERT_EQ(h.run([&](con::Console& c) { tables = loadIngredientTables(c); }), -1) << h.text();
  }
  const auto pages = recipePages();
  const std::string intro = joined(pages.front());
  for (const RecipeCase& recipe : kRecipes) {
    SCOPED_TRACE(std::string(recipe.title));
    std::vector<std::string> lines;  // the recipe's pages: its first and the ones continuing it
    for (const auto& page : pages) {
      if (!page.empty() && page[0].rfind(recipe.title, 0) == 0)
        lines.insert(lines.end(), page.begin(), page.end());
    }
    ASSERT_GE(lines.size(), 3u);

    std::vector<MaltAddition> malts;
    for (const MaltUse& use : recipe.malts) {
      SCOPED_TRACE(std::string(use.name));
      const MaltEntry* malt = entryNamed(tables.malts, use.name, tables.malts.count - 1);
      ASSERT_NE(malt, nullptr) << "not a malt of the formulator";
      malts.push_back({malt->gravity, malt->color, use.pounds});
      EXPECT_TRUE(hasIngredientLine(lines, use.amount, std::string(use.name)));
    }
    for (const HopUse& use : recipe.hops) {
      SCOPED_TRACE(std::string(use.name));
      EXPECT_NE(entryNamed(tables.hops, use.name, tables.hops.count), nullptr)
          << "not a boiling hop of the formulator";
      if (use.minutes < 60) {
        EXPECT_NE(entryNamed(tables.finishingHops, use.name, tables.finishingHops.count), nullptr)
            << "a late addition the finishing hops screen does not offer";
      }
      EXPECT_TRUE(
          hasIngredientLine(lines, use.amount,
                            std::string(use.name) + " hop pellets, " + std::to_string(use.minutes) + " min"));
    }

    const GrainTotals totals = grainTotals(malts, 5.0f);
    const std::string gravity = con::formatUsing("#.###", {totals.startingGravity()}).text;
    EXPECT_NE(lines[0].find("Original gravity about " + gravity), std::string::npos)
        << "the formulator figures " << gravity << " for: " << lines[0];

    std::smatch stated;
    ASSERT_TRUE(std::regex_search(lines[1], stated, std::regex(R"(Bitterness about (\d+) IBU)"))) << lines[1];
    const double ibu = estimatedIbu(recipe, tables, totals.points);
    EXPECT_NEAR(std::atoi(stated[1].str().c_str()), ibu, 3.0);
    // The intro's one-line description calls a beer hoppy only when it is.
    const std::string name = std::regex_replace(std::string(recipe.title), std::regex(R"(^ \d\. )"), "");
    const std::size_t described = intro.find(name);
    ASSERT_NE(described, std::string::npos);
    const std::string description =
        intro.substr(described, intro.find_first_of("0123456789", described) - described);
    if (description.find("hoppy") != std::string::npos) {
      EXPECT_GE(ibu, 30.0);
    }

    const std::string text = joined(lines);
    for (const char* step : kSteps)
      EXPECT_TRUE(std::regex_search(text, std::regex(step))) << "missing: " << step;
  }
}

}  // namespace
}  // namespace formulator
