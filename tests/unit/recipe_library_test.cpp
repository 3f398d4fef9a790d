// The recipe library: a library written for any recipes reads back to recipes whose report and recipe.xml
// are the same bytes, and a document it cannot take back is refused with what is wrong.
#include "formulator/recipe_library.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formulator/beer_xml.h"
#include "formulator/recipe_report.h"

namespace formulator {
namespace {

// Random recipes over everything the screens can hand back: names of any code page 437 bytes (blanks,
// code 0 and 255 among them), floats of every magnitude and sign, zero entries, every minute count, one to
// three sections.
class RandomRecipes {
 public:
  // The same seed gives the same engine sequence, so a failing library can be produced again. The
  // distributions are not fixed by the C++ standard, so another standard library may draw other
  // recipes from it.
  explicit RandomRecipes(std::uint32_t seed) : random_(seed) {}

  Recipe next() {
    // Braces evaluate their items from left to right, so volume, name and date are drawn in a
    // fixed order. The day goes up to 31 in every month: a date such as February 31 can occur and
    // has to come back as well.
    Recipe recipe{amount(), name(), {pick(1, 9999), pick(1, 12), pick(1, 31)}, {}, {}, {}};
    std::vector<RecipeMalt> malts(static_cast<std::size_t>(pick(0, 6)));
    for (RecipeMalt& malt : malts) malt = {name(), amount(), amount(), amount()};
    recipe.malts = malts;
    // A third of the recipes have no hop section, a third only boiling hops, a third both.
    // Finishing hops are drawn only beside boiling hops, because readLibrary refuses a record that
    // has them alone.
    if (pick(0, 2) > 0) recipe.boilingHops = hops();
    if (recipe.boilingHops && pick(0, 1) > 0) recipe.finishingHops = hops();
    return recipe;
  }

 private:
  // Both ends can be drawn; least must not be above most.
  int pick(int least, int most) { return std::uniform_int_distribution<int>(least, most)(random_); }

  std::string name() {
    switch (pick(0, 5)) {
      case 0:
        return "";
      case 1:
        // The order in which the two arguments are drawn is up to the compiler, so the sequence
        // after this point can differ between compilers even for one seed.
        return std::string(static_cast<std::size_t>(pick(1, 3)), pick(0, 1) ? ' ' : '\0');
      default: {
        std::string text(static_cast<std::size_t>(pick(1, 20)), ' ');
        for (char& ch : text) ch = static_cast<char>(pick(0, 255));
        return text;
      }
    }
  }

  // Often 0 or a plain figure as typed, otherwise any finite float, by its bits.
  float amount() {
    switch (pick(0, 4)) {
      case 0:
        return 0;
      case 1:
        // Quarters from -5 to 50, which a float holds exactly.
        return static_cast<float>(pick(-20, 200)) / 4;
      default: {
        std::uint32_t bits = std::uniform_int_distribution<std::uint32_t>()(random_);
        // Exponent bits that are all set mean infinity or NaN. Clearing the top one brings the
        // exponent from 255 to 127, so 0x7F800000 becomes 0x3F800000, which is 1. A NaN must not
        // get through: it would compare unequal to itself in the checks below.
        if (((bits >> 23) & 0xFF) == 0xFF) bits &= ~(std::uint32_t{1} << 30);  // not infinite, not NaN
        return std::bit_cast<float>(bits);
      }
    }
  }

  // The list may be empty, which is not the same as a missing section; the minutes cover the whole
  // 16-bit range.
  std::vector<RecipeHop> hops() {
    std::vector<RecipeHop> list(static_cast<std::size_t>(pick(0, 5)));
    for (RecipeHop& hop : list)
      hop = {name(), amount(), amount(), static_cast<std::int16_t>(pick(-32768, 32767))};
    return list;
  }

  // Each draw advances it, so adding or moving one draw changes all the recipes that follow.
  std::mt19937 random_;
};

TEST(RecipeLibrary, EveryRecipeComesBackToTheSameReportAndDocument) {
  RandomRecipes random(20261221);
  for (int library = 0; library < 300; ++library) {
    // Sizes run from 0 to 4: library 3 has 3 + 1 = 4 recipes, library 7 has 3 + 0 = 3, and those
    // divisible by 28 are empty.
    std::vector<Recipe> recipes(static_cast<std::size_t>(library % 4 + (library % 7 == 0 ? 0 : 1)));
    for (Recipe& recipe : recipes) recipe = random.next();
    const LibraryRead read = readLibrary(libraryXml(recipes));
    // These two checks stop the test at once, since the loop below indexes the recipes read by the
    // count of those written.
    ASSERT_EQ(read.fault, "") << "library " << library;
    ASSERT_EQ(read.recipes.size(), recipes.size()) << "library " << library;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
      SCOPED_TRACE("library " + std::to_string(library) + ", recipe " + std::to_string(i + 1));
      EXPECT_EQ(reportText(read.recipes[i]), reportText(recipes[i]));
      EXPECT_EQ(beerXml(read.recipes[i]), beerXml(recipes[i]));
      EXPECT_EQ(read.recipes[i].beerName, recipes[i].beerName);
      // Compared by value, so 0 and -0 pass as equal here; ValuesComeBackExactly compares the
      // bits.
      EXPECT_EQ(read.recipes[i].batchGallons, recipes[i].batchGallons);
      EXPECT_EQ(read.recipes[i].boilingHops.has_value(), recipes[i].boilingHops.has_value());
      EXPECT_EQ(read.recipes[i].finishingHops.has_value(), recipes[i].finishingHops.has_value());
    }
  }
}

TEST(RecipeLibrary, ValuesComeBackExactly) {
  std::string everyCode;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int code = 0; code < 256; ++code) everyCode += static_cast<char>(code);
  struct Case {
    const char* what;
    std::string name;
    float value;
  };
  // The name with code 0 needs its length given, or the string would stop before its first byte.
  // The figures sit at the edges of float: minus zero, the smallest subnormal, the smallest normal
  // and the largest value.
  const Case cases[] = {
      {"every code page 437 byte", everyCode, 1.0f},
      {"code 0 apart from the blank", std::string("\0 \0", 3), 0.1f},
      {"only blanks", "   ", -0.0f},
      {"markup characters", "<a & \"b\"> ]]>", 1e-45f},
      {"the largest float", "x", 3.40282347e38f},
      {"a float past nine digits' reach of a double", "y", 1.03600001f},
      {"the smallest normal float", "z", 1.17549435e-38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recipe recipe{c.value,
                  c.name,
                  {2026, 12, 21},
                  std::vector<RecipeMalt>{{c.name, c.value, c.value, c.value}},
                  std::vector<RecipeHop>{{c.name, c.value, c.value, -32768}},
                  std::vector<RecipeHop>{}};
    const LibraryRead read = readLibrary(libraryXml({recipe}));
    ASSERT_EQ(read.fault, "");
    ASSERT_EQ(read.recipes.size(), 1u);
    const Recipe& back = read.recipes[0];
    EXPECT_EQ(back.beerName, c.name);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.batchGallons), std::bit_cast<std::uint32_t>(c.value));
    // -0.0f also compares equal to 0, so the row of blanks checks only the name, the volume, the
    // date and the empty finishing section, and leaves open what becomes of its malt and hop.
    if (c.value != 0) {
      ASSERT_EQ(back.malts->size(), 1u);
      EXPECT_EQ(back.malts->at(0).name, c.name);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(back.malts->at(0).gravity),
                std::bit_cast<std::uint32_t>(c.value));
      EXPECT_EQ(back.boilingHops->at(0).minutes, -32768);
    }
    EXPECT_EQ(back.designedOn.year, 2026);
    EXPECT_EQ(back.designedOn.day, 21);
    // A section that is present but empty must come back present, not missing.
    ASSERT_TRUE(back.finishingHops.has_value());
    EXPECT_TRUE(back.finishingHops->empty());
  }
}

// A library of two recipes with one malt and one boiling hop, with `from` replaced by `to` everywhere in the
// second recipe's own record.
std::string changed(const std::string& from, const std::string& to) {
  Recipe recipe{5,
                "Ale",
                {2026, 12, 21},
                std::vector<RecipeMalt>{{"Pale", 1.037f, 2, 6}},
                std::vector<RecipeHop>{{"Cascade", 5.5f, 1, 60}},
                {}};
  std::string text = libraryXml({recipe, recipe});
  // The last opening tag belongs to the second recipe, so the first stays as written and the
  // faults must name recipe 2.
  std::size_t at = text.rfind("<KAVROLIN_RECIPE>");
  // If the library's format changes and the text no longer occurs, the case fails here and does
  // not go on with an unchanged document.
  EXPECT_NE(text.find(from, at), std::string::npos) << from;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Steps past the inserted text. The case that doubles GALLONS inserts text that contains what
    // is searched for, and searching it again would never end.
    at += to.size();
  }
  return text;
}

TEST(RecipeLibrary, DocumentsItCannotTakeBackAreRefusedWithTheFault) {
  struct Case {
    std::string document;
    std::string fault;
  };
  // The rows go from the outside in: XML form, root element, its children, the own record, then
  // single fields. Patterns such as "GRAIN_BILL>" leave out the opening bracket so that they match
  // both the start and the end tag; changing one alone would give a tag mismatch instead of the
  // fault wanted. 1e39 is a proper number but beyond the largest float, about 3.4e38, and is
  // refused in the same words as "six".
  const Case cases[] = {
      {"", "not well-formed XML (No document element found at byte 0)"},
      {"<RECIPES><RECIPE></RECIPES>", "not well-formed XML (Start-end tags mismatch at byte 19)"},
      {"<HOPS/>", "not a BeerXML library (its root element is \"HOPS\", not RECIPES)"},
      {"<RECIPES><HOP/></RECIPES>", "not a BeerXML library (RECIPES holds \"HOP\", not only RECIPE)"},
      {"<RECIPES><RECIPE><NAME>Bt: Pale</NAME></RECIPE></RECIPES>",
       "recipe 1 cannot be taken back: it has no KAVROLIN_RECIPE record (it was not written by this "
       "program)"},
      {changed("<POUNDS>6</POUNDS>", "<POUNDS>six</POUNDS>"),
       "recipe 2 cannot be taken back: POUNDS \"six\" is not a number"},
      {changed("<POUNDS>6</POUNDS>", "<POUNDS>6 </POUNDS>"),
       "recipe 2 cannot be taken back: POUNDS \"6 \" is not a number"},
      {changed("<GALLONS>5</GALLONS>", "<GALLONS>1e39</GALLONS>"),
       "recipe 2 cannot be taken back: GALLONS \"1e39\" is not a number"},
      {changed("<MINUTES>60</MINUTES>", "<MINUTES>32768</MINUTES>"),
       "recipe 2 cannot be taken back: MINUTES \"32768\" is not a whole number from -32768 to 32767"},
      {changed("<NAME>Cascade</NAME>", "<NAME>Cascade \xE4\xB8\x80</NAME>"),
       "recipe 2 cannot be taken back: NAME \"Cascade \xE4\xB8\x80\" has a character outside code page 437"},
      {changed("<NAME>Cascade</NAME>", "<NAME>Ca&#x1;</NAME>"),
       "recipe 2 cannot be taken back: NAME \"Ca\\x01\" has a character outside code page 437"},
      {changed("<DESIGNED>2026-12-21</DESIGNED>", "<DESIGNED>12-21-2026</DESIGNED>"),
       "recipe 2 cannot be taken back: DESIGNED \"12-21-2026\" is not a date written YYYY-MM-DD"},
      {changed("<FORMAT>1</FORMAT>", "<FORMAT>2</FORMAT>"),
       "recipe 2 cannot be taken back: its record is of format \"2\", which this version does not read"},
      {changed("<GALLONS>5</GALLONS>", "<GALLONS>5</GALLONS><GALLONS>5</GALLONS>"),
       "recipe 2 cannot be taken back: GALLONS is given twice"},
      {changed("<OUNCES>1</OUNCES>", ""), "recipe 2 cannot be taken back: BOILING_HOP has no OUNCES"},
      {changed("GRAIN_BILL>", "GRAINS>"), "recipe 2 cannot be taken back: its record has no GRAIN_BILL"},
      {changed("BOILING_HOPS>", "FINISHING_HOPS>"),
       "recipe 2 cannot be taken back: its record has FINISHING_HOPS without BOILING_HOPS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const LibraryRead read = readLibrary(c.document);
    EXPECT_EQ(read.fault, c.fault);
    // One bad recipe refuses the whole library: the sound first recipe is not handed back either.
    EXPECT_TRUE(read.recipes.empty());
  }
}

TEST(RecipeLibrary, AnEmptyLibraryHoldsNoRecipes) {
  // What the writer gives for no recipes, a self-closed root, and a root that holds only a line
  // break, which must not count as a foreign child.
  for (const std::string& document :
       {libraryXml({}), std::string("<RECIPES/>"), std::string("<RECIPES>\n</RECIPES>")}) {
    const LibraryRead read = readLibrary(document);
    EXPECT_EQ(read.fault, "") << document;
    EXPECT_TRUE(read.recipes.empty()) << document;
  }
}

// Importers see each RECIPE as recipe.xml has it: the standard elements are the same bytes.
TEST(RecipeLibrary, EachRecipeIsTheRecipeXmlRecordWithTheOwnRecordBeside) {
  Recipe recipe{5,
                "Ale",
                {2026, 12, 21},
                std::vector<RecipeMalt>{{"Pale", 1.037f, 2, 6}},
                std::vector<RecipeHop>{{"Cascade", 5.5f, 1, 60}},
                {}};
  const std::string single = beerXml(recipe);
  const std::string library = libraryXml({recipe});
  // The search text includes the indentation, and the end below includes the line break, so the
  // cut takes out whole lines and what is left can match recipe.xml byte for byte.
  const std::size_t own = library.find("    <KAVROLIN_RECIPE>");
  ASSERT_NE(own, std::string::npos);
  const std::size_t ownEnd =
      library.find("</KAVROLIN_RECIPE>\n") + std::string("</KAVROLIN_RECIPE>\n").size();
  EXPECT_EQ(library.substr(0, own) + library.substr(ownEnd), single);
}

}  // namespace
}  // namespace formulator
