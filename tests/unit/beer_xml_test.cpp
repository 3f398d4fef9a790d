// The BeerXML form of a recipe, parsed back with the same library: every figure in BeerXML's units, the
// records strict importers demand, names escaped and in UTF-8, and what is left out.
#include "formulator/beer_xml.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace formulator {
namespace {

// The worked pale ale: 6 lb of Light Extract in 5.5 gallons, no hops.
Recipe paleAle() {
  // The three empty braces leave malts, boiling hops and finishing hops unset; the lines below
  // fill them. A section that is set but holds only zero amounts is not the same as an unset one:
  // EveryRequiredRecordIsThere resets the hops to get the second state.
  Recipe recipe{5.5f, "Pale Ale", {2026, 5, 3}, {}, {}, {}};
  // A malt is name, gravity, colour and pounds. Crystal 60 at 0 lb adds nothing to the sums and
  // gets no record, so the worked figures rest on 6 lb alone: 0.036 * 6 / 5.5 = 0.0393 for gravity
  // and 2.5 * 6 / 5.5 = 2.73 for colour.
  recipe.malts = std::vector<RecipeMalt>{{"Light Extract", 1.036f, 2.5f, 6}, {"Crystal 60", 1.034f, 60, 0}};
  // A hop is name, alpha acid percentage, ounces and minutes. At 0 ounces both hop sections count
  // as entered, so the notes carry hop verdicts while HOPS stays empty.
  recipe.boilingHops = std::vector<RecipeHop>{{"Cascade", 5.5f, 0, 0}};
  recipe.finishingHops = std::vector<RecipeHop>{{"Saaz", 3.5f, 0, 0}};
  return recipe;
}

// Writes a recipe out once with beerXml, parses the text back and looks things up below
// RECIPES/RECIPE. The nodes it hands out are handles into document_, so they must not be used
// after the Parsed object is gone.
class Parsed {
 public:
  // A parse failure is reported with the whole text but does not stop the test: later lookups then
  // meet null nodes and give empty strings and zeros.
  explicit Parsed(const Recipe& recipe) : text_(beerXml(recipe)) {
    const pugi::xml_parse_result result = document_.load_string(text_.c_str());
    EXPECT_TRUE(result) << result.description() << "\n" << text_;
  }
  // pugixml answers a missing child with a null node, so the chain needs no checks between its
  // steps.
  pugi::xml_node recipe() const { return document_.child("RECIPES").child("RECIPE"); }
  // A missing element and an empty one both come back as "", so a test that cares about presence
  // has to look at the node itself.
  std::string at(const char* path) const { return recipe().first_element_by_path(path).text().as_string(); }
  // Gives 0 for a missing element as well as for a written 0; an expected 0 needs a second check
  // to show that the element exists.
  double number(const char* path) const { return recipe().first_element_by_path(path).text().as_double(); }
  // Collects the records in document order, which lets a test compare them with its expected list
  // by index.
  std::vector<pugi::xml_node> all(const char* list, const char* record) const {
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node node : recipe().child(list).children(record)) nodes.push_back(node);
    return nodes;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  pugi::xml_document document_;
};

TEST(BeerXml, TheWorkedPaleAle) {
  const Parsed xml(paleAle());
  // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
  // test covering the declaration, the encoding and the root element.
  EXPECT_EQ(xml.text().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECIPES>\n", 0), 0u) << xml.text();
  EXPECT_EQ(xml.at("NAME"), "Pale Ale");
  EXPECT_EQ(xml.at("VERSION"), "1");
  EXPECT_EQ(xml.at("TYPE"), "Extract");
  EXPECT_NEAR(xml.number("BATCH_SIZE"), 20.8198, 1e-4);  // 5.5 US gallons in litres
  EXPECT_NEAR(xml.number("BOIL_SIZE"), 20.8198, 1e-4);
  EXPECT_EQ(xml.at("EFFICIENCY"), "100");
  // Both hops stand at 0 minutes and 0 ounces, yet the boil is given as 60 minutes; a longer hop
  // time raises it, as the 75 in HopsWithTheirUseAndTimes shows.
  EXPECT_EQ(xml.at("BOIL_TIME"), "60");
  EXPECT_EQ(xml.at("DATE"), "2026-05-03");
  // 1 + 0.036 * 6 / 5.5 = 1.03927, written to three decimals.
  EXPECT_EQ(xml.at("EST_OG"), "1.039");
  EXPECT_EQ(xml.at("EST_COLOR"), "3");  // 2.73 colour units, Morey: 1.4922 * 2.73^0.6859 = 2.97 SRM

  const auto fermentables = xml.all("FERMENTABLES", "FERMENTABLE");
  // Fatal on a wrong count, because the next line indexes the first record.
  ASSERT_EQ(fermentables.size(), 1u) << "the malt at 0 lb is left out";
  const pugi::xml_node malt = fermentables[0];
  EXPECT_STREQ(malt.child_value("NAME"), "Light Extract");
  EXPECT_STREQ(malt.child_value("VERSION"), "1");
  EXPECT_STREQ(malt.child_value("TYPE"), "Extract");
  EXPECT_NEAR(malt.child("AMOUNT").text().as_double(), 2.72155422, 1e-8);  // 6 lb in kg
  EXPECT_NEAR(malt.child("YIELD").text().as_double(), 77.9, 0.01);         // 36 of sucrose's 46.214 points
  EXPECT_DOUBLE_EQ(malt.child("COLOR").text().as_double(), 2.5);
  EXPECT_STREQ(malt.child_value("IS_MASHED"), "FALSE");
  // Cascade and Saaz are in the recipe at 0 oz, and like the malt at 0 lb they get no record.
  EXPECT_TRUE(xml.all("HOPS", "HOP").empty());

  // The formulator's figures under the names of what they measure, and its two phrases.
  const std::string notes = xml.at("NOTES");
  // Adjacent literals without a comma between them join into one sentence, so the commas decide
  // how many phrases are looked for. Each phrase is searched for anywhere in the notes, which
  // leaves their order and any text around them free.
  for (const char* line :
       {"Original gravity at full extract: 1.039.",
        "Malt color units (degrees Lovibond times pounds per gallon): 2.7; the beer's color by Morey's "
        "formula: 3 SRM.",
        "Home bittering units (alpha acid times ounces, weighted by boil minutes over 60): 0.0, or 0.0 in 5 "
        "gallons; an amount of hops, not IBU.",
        "Bitterness by Tinseth's formula: 0 IBU.", "The beer will be very mildly bitter.",
        "Alpha acids are taken as those of pellet hops.",
        "The beer will have little hop flavor, and no hop aroma"}) {
    EXPECT_NE(notes.find(line), std::string::npos) << line << "\n" << notes;
  }
}

// BeerXML's required records, and EQUIPMENT, whichever sections the recipe holds so far.
TEST(BeerXml, EveryRequiredRecordIsThere) {
  // reset() makes the hop sections unset, the state of a recipe whose grain bill alone has been
  // entered; an empty vector would still count as a section.
  Recipe grainOnly = paleAle();
  grainOnly.boilingHops.reset();
  grainOnly.finishingHops.reset();
  for (const Recipe& recipe : {paleAle(), grainOnly}) {
    const Parsed xml(recipe);
    for (const char* path : {"NAME",
                             "VERSION",
                             "TYPE",
                             "BREWER",
                             "BATCH_SIZE",
                             "BOIL_SIZE",
                             "BOIL_TIME",
                             "EFFICIENCY",
                             "HOPS",
                             "FERMENTABLES",
                             "MISCS",
                             "YEASTS",
                             "WATERS",
                             "STYLE/NAME",
                             "STYLE/VERSION",
                             "STYLE/CATEGORY",
                             "STYLE/CATEGORY_NUMBER",
                             "STYLE/STYLE_LETTER",
                             "STYLE/STYLE_GUIDE",
                             "STYLE/TYPE",
                             "STYLE/OG_MIN",
                             "STYLE/OG_MAX",
                             "STYLE/FG_MIN",
                             "STYLE/FG_MAX",
                             "STYLE/IBU_MIN",
                             "STYLE/IBU_MAX",
                             "STYLE/COLOR_MIN",
                             "STYLE/COLOR_MAX",
                             "MASH/NAME",
                             "MASH/VERSION",
                             "MASH/GRAIN_TEMP",
                             "MASH/MASH_STEPS",
                             "EQUIPMENT/NAME",
                             "EQUIPMENT/VERSION",
                             "EQUIPMENT/BOIL_SIZE",
                             "EQUIPMENT/BATCH_SIZE"}) {
      // Only the presence of the element is tested, so an empty list such as HOPS or MISCS passes.
      // Reading its text could not tell empty from absent.
      EXPECT_TRUE(xml.recipe().first_element_by_path(path)) << path;
    }
    // Compared as text, so both places must hold the same volume and also write it with the same
    // digits.
    EXPECT_EQ(xml.at("EQUIPMENT/BATCH_SIZE"), xml.at("BATCH_SIZE"));
  }
  // After the grain bill alone the notes hold its verdict and nothing of hops yet.
  const std::string notes = Parsed(grainOnly).at("NOTES");
  EXPECT_NE(notes.find("Malt color units (degrees Lovibond times pounds per gallon): 2.7;"),
            std::string::npos)
      << notes;
  // One lower-case word covers both the home bittering units line and the verdict that the beer
  // will be "very mildly bitter".
  EXPECT_EQ(notes.find("bitter"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("pellet"), std::string::npos) << notes;
  // Looks for the node because number("IBU") would give 0 for a missing element too, and an
  // entered hop section can really yield 0.
  EXPECT_FALSE(Parsed(grainOnly).recipe().child("IBU")) << "no hops yet, no bitterness estimate";
  EXPECT_EQ(notes.find("hop flavor"), std::string::npos) << notes;
}

TEST(BeerXml, HopsWithTheirUseAndTimes) {
  Recipe recipe = paleAle();
  // Galena at 0 oz drops out although it has alpha and minutes: ounces decide whether a hop gets a
  // record. Saaz at 75 minutes sets the length of the boil.
  recipe.boilingHops =
      std::vector<RecipeHop>{{"Cascade", 5.5f, 1, 60}, {"Galena", 13, 0, 60}, {"Saaz", 3.5f, 0.25f, 75}};
  recipe.finishingHops = std::vector<RecipeHop>{{"Hallertau", 4, 0.5f, 10}, {"Tettnang", 0, 1, 0}};
  const Parsed xml(recipe);
  struct Expected {
    const char* name;
    double alpha, kilograms;
    const char* use;
    const char* time;
  };
  // Boiling hops come first, then finishing hops, each list in entry order. USE follows the
  // minutes and not the list: Hallertau is a finishing hop but boils for 10 minutes, so it is
  // "Boil", while Tettnang at 0 minutes is "Aroma". Weights are ounces times 0.028349523 kg, so
  // 0.25 oz is 0.007087381.
  const Expected expected[] = {
      {"Cascade", 5.5, 0.028349523, "Boil", "60"},
      {"Saaz", 3.5, 0.007087381, "Boil", "75"},
      {"Hallertau", 4, 0.014174762, "Boil", "10"},
      {"Tettnang", 0, 0.028349523, "Aroma", "0"},  // no boiling hop of that name: no alpha
  };
  const auto hops = xml.all("HOPS", "HOP");
  // Stops the test on a wrong count, since the loop uses one index for both lists.
  ASSERT_EQ(hops.size(), std::size(expected));
  for (std::size_t i = 0; i < hops.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(hops[i].child_value("NAME"), expected[i].name);
    EXPECT_STREQ(hops[i].child_value("VERSION"), "1");
    EXPECT_DOUBLE_EQ(hops[i].child("ALPHA").text().as_double(), expected[i].alpha);
    EXPECT_NEAR(hops[i].child("AMOUNT").text().as_double(), expected[i].kilograms, 1e-8);
    EXPECT_STREQ(hops[i].child_value("USE"), expected[i].use);
    EXPECT_STREQ(hops[i].child_value("TIME"), expected[i].time);
    EXPECT_STREQ(hops[i].child_value("FORM"), "Pellet");
  }
  EXPECT_EQ(xml.at("BOIL_TIME"), "75") << "the longest hop time";
  EXPECT_EQ(xml.at("EQUIPMENT/BOIL_TIME"), "75");
}

// Tinseth: IBU = 1.65 * 0.000125^(gravity - 1) * (1 - e^(-0.04 * minutes)) / 4.15 * alpha% / 100 * ounces *
// 7490 / gallons, summed over every hop, finishing hops included; the home bittering units beside it are
// an amount of hops and say nothing of gravity or of an hour's diminishing returns.
TEST(BeerXml, BitternessInIbuByTinseth) {
  struct Case {
    const char* what;
    float gallons;
    float pounds;  // of a malt of gravity 1.036
    std::vector<RecipeHop> boiling, finishing;
    double ibu;
  };
  // In the thinner wort 3 lb give 0.036 * 3 / 5.5 = 0.0196 above 1, so the first factor rises to
  // 1.383 and the result to 49.52. The finishing hop at 5 minutes gives 1.1593 * (1 - e^-0.2) /
  // 4.15 * 74.9 = 3.79. Without a volume the division has no meaning, and the expected figure is
  // 0.
  const Case cases[] = {
      // 1.65 * 0.000125^0.0393 = 1.1593; (1 - e^-2.4) / 4.15 = 0.2191; 8 / 100 * 1.5 * 7490 / 5.5 = 163.4
      {"an hour in 5.5 gallons", 5.5f, 6, {{"Brewer's Gold", 8, 1.5f, 60}}, {}, 41.51},
      {"twice the hops, twice the IBU", 5.5f, 6, {{"Brewer's Gold", 8, 3, 60}}, {}, 83.02},
      // the home bittering units count 90 minutes as 60; Tinseth's curve still climbs a little
      {"ninety minutes", 5.5f, 6, {{"Brewer's Gold", 8, 1.5f, 90}}, {}, 44.40},
      {"a thinner wort takes up more", 5.5f, 3, {{"Brewer's Gold", 8, 1.5f, 60}}, {}, 49.52},
      {"a finishing hop counts at its minutes", 5.5f, 6, {}, {{"Cascade", 5.5f, 1, 5}}, 3.79},
      {"a finishing hop at 0 minutes adds nothing", 5.5f, 6, {}, {{"Cascade", 5.5f, 1, 0}}, 0},
      {"negative ounces and minutes add nothing",
       5.5f,
       6,
       {{"Cascade", 5.5f, -1, 60}, {"Galena", 13, 1, -5}},
       {},
       0},
      {"no volume, no figure", 0, 6, {{"Brewer's Gold", 8, 1.5f, 60}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recipe recipe = paleAle();
    recipe.batchGallons = c.gallons;
    // A single malt replaces the bill, so the gravity in the formula depends only on the case's
    // pounds and gallons.
    recipe.malts = std::vector<RecipeMalt>{{"Light Extract", 1.036f, 2.5f, c.pounds}};
    // Assigning an empty list still sets the section. That matters to the cases with hops on one
    // side only, which must have their IBU written all the same.
    recipe.boilingHops = c.boiling;
    recipe.finishingHops = c.finishing;
    EXPECT_NEAR(tinsethIbu(recipe), c.ibu, 0.02);
    const Parsed xml(recipe);
    // The figure read back from text gets a wider tolerance than the computed one, which leaves
    // room for its rounding when written.
    EXPECT_NEAR(xml.number("IBU"), c.ibu, 0.05);
    // Also proves that the estimate was written in the cases where 0 is expected, since a missing
    // IBU would read as 0.
    EXPECT_EQ(xml.at("IBU_METHOD"), "Tinseth");
  }
}

TEST(BeerXml, NamesAreEscapedAndInUtf8) {
  struct Case {
    std::string typed;  // code page 437
    std::string parsed;
  };
  // The string with \x9C is split before the 5 because a hex escape takes every hex digit that
  // follows it. In code page 437, 82 is é, E1 is ß, 9C is £ and F8 is the degree sign. The last
  // case holds text that already looks like markup: its & must be escaped again, or it would come
  // back as a plain ampersand.
  const Case cases[] = {
      {"Fish & Chips <Bitter> \"Best\" 'Ale'", "Fish & Chips <Bitter> \"Best\" 'Ale'"},
      {"Caf\x82 Wei\xE1 \x9C"
       "5 at 10\xF8",
       "Café Weiß £5 at 10°"},
      {"", "Unnamed beer (no name was given)"},
      {"]]> &amp;", "]]> &amp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parsed);
    Recipe recipe = paleAle();
    recipe.beerName = c.typed;
    // The placeholder for an empty name is expected of the beer only, so the malt keeps a real
    // name in that case.
    recipe.malts->front().name = c.typed.empty() ? "Light Extract" : c.typed;
    const Parsed xml(recipe);
    EXPECT_EQ(xml.at("NAME"), c.parsed);
    if (!c.typed.empty()) {
      EXPECT_EQ(xml.at("FERMENTABLES/FERMENTABLE/NAME"), c.parsed);
    }
  }
}

TEST(BeerXml, NegativeAmountsAreLeftOutAndNoted) {
  Recipe recipe = paleAle();
  recipe.batchGallons = -2;
  recipe.malts =
      std::vector<RecipeMalt>{{"Light Extract", 1.036f, 2.5f, 6}, {"Chocolate", 1.028f, 350, -0.25f}};
  // The two negatives are treated differently: negative ounces drop the whole hop, while negative
  // minutes keep the hop and write its time as 0.
  recipe.boilingHops = std::vector<RecipeHop>{{"Cascade", 5.5f, -1, 60}, {"Galena", 13, 1, -5}};
  const Parsed xml(recipe);
  EXPECT_EQ(xml.all("FERMENTABLES", "FERMENTABLE").size(), 1u);
  const auto hops = xml.all("HOPS", "HOP");
  ASSERT_EQ(hops.size(), 1u);
  EXPECT_STREQ(hops[0].child_value("NAME"), "Galena");
  EXPECT_STREQ(hops[0].child_value("TIME"), "0");
  EXPECT_EQ(xml.at("BATCH_SIZE"), "0");
  const std::string notes = xml.at("NOTES");
  // The notes keep the figures as they were entered, signs included, so what the records leave out
  // or set to 0 can still be read there.
  for (const char* line :
       {"Left out: Chocolate at -0.25 lb.", "Left out: Cascade at -1 oz.",
        "Galena: -5 minutes, written as 0.", "The wort volume was -2 gallons, written as 0."}) {
    EXPECT_NE(notes.find(line), std::string::npos) << line << "\n" << notes;
  }
}

TEST(BeerXml, FermentableKindFromTheName) {
  struct Case {
    const char* name;
    std::string_view type;
  };
  // Where words compete, "dry" wins over "extract" and over "malt", and "flaked" wins over the
  // grain named after it. "extract" counts with either a small or a capital E. A name that fits no
  // kind, such as "WORT VOLUME", falls back to Grain.
  const Case cases[] = {
      {"Light syrup", "Extract"},
      {"Wheat extract", "Extract"},
      {"Light Extract", "Extract"},
      {"Amber dry malt", "Dry Extract"},
      {"Pilsen Dry Extract", "Dry Extract"},
      {"Corn sugar", "Sugar"},
      {"Honey", "Sugar"},
      {"Molasses", "Sugar"},
      {"Flaked maize", "Adjunct"},
      {"Flaked barley", "Adjunct"},
      {"Pale 2-row", "Grain"},
      {"Crystal 60", "Grain"},
      {"Chocolate", "Grain"},
      {"WORT VOLUME", "Grain"},
  };
  for (const Case& c : cases) EXPECT_EQ(fermentableType(c.name), c.type) << c.name;
}

// The recipe's kind follows the bill, and the mash record and the notes say what it means for the brewer.
TEST(BeerXml, RecipeTypeFollowsTheBill) {
  struct Case {
    std::vector<RecipeMalt> malts;
    std::string_view type;
    const char* mashName;
  };
  // Crystal and chocolate need no mash; pale, munich, wheat malt and flaked barley do. The last
  // two are pale malt at 0 and at -1 lb, amounts that must not count toward the kind.
  const RecipeMalt syrup{"Light syrup", 1.036f, 3.5f, 6}, dry{"Light dry malt", 1.044f, 4, 1},
      sugar{"Corn sugar", 1.042f, 0, 1}, crystal{"Crystal 40", 1.034f, 40, 0.5f},
      chocolate{"Chocolate", 1.028f, 350, 0.25f}, pale{"Pale 2-row", 1.037f, 2, 8},
      munich{"Munich malt", 1.035f, 9, 1}, wheatMalt{"Wheat malt", 1.038f, 2, 2},
      flaked{"Flaked barley", 1.032f, 2, 0.5f}, paleNone{"Pale 2-row", 1.037f, 2, 0},
      paleLeftOut{"Pale 2-row", 1.037f, 2, -1};
  // A mashed malt beside an extract makes a partial mash, and without an extract it makes all
  // grain. Sugar counts as neither: wheat malt, pale and sugar stay all grain. With nothing to
  // mash, even with no malts at all, the recipe is an extract brew.
  const std::vector<Case> cases = {
      {{}, kExtract, "No mash (extract brew)"},
      {{syrup}, kExtract, "No mash (extract brew)"},
      {{syrup, dry, sugar, crystal, chocolate}, kExtract, "No mash (extract brew)"},
      {{syrup, crystal, paleNone, paleLeftOut}, kExtract, "No mash (extract brew)"},  // not in the bill
      {{syrup, pale, crystal}, kPartialMash, "Mash not planned (partial mash)"},
      {{dry, munich}, kPartialMash, "Mash not planned (partial mash)"},
      {{syrup, flaked}, kPartialMash, "Mash not planned (partial mash)"},
      {{pale, crystal}, kAllGrain, "Mash not planned (all grain)"},
      {{wheatMalt, pale, sugar}, kAllGrain, "Mash not planned (all grain)"},
      {{munich, flaked, chocolate}, kAllGrain, "Mash not planned (all grain)"},
  };
  for (const Case& c : cases) {
    Recipe recipe = paleAle();
    recipe.malts = c.malts;
    // back() on an empty vector is undefined, so the case without malts is named by its type
    // alone.
    SCOPED_TRACE(std::string(c.type) + " " + (c.malts.empty() ? "" : c.malts.back().name));
    const Parsed xml(recipe);
    EXPECT_EQ(xml.at("TYPE"), c.type);
    EXPECT_EQ(xml.at("MASH/NAME"), c.mashName);
    EXPECT_FALSE(xml.at("MASH/NOTES").empty());
    EXPECT_NE(xml.at("NOTES").find("every ingredient gives its full extract"), std::string::npos);
  }
  // Here the malts are unset and not merely empty, as the first case has them; both must give an
  // extract brew.
  EXPECT_EQ(Parsed(Recipe{5, "Only named", {2026, 5, 3}, {}, {}, {}}).at("TYPE"), kExtract);
}

TEST(BeerXml, WhichMaltsMustBeMashed) {
  for (const char* name : {"Pale 2-row", "Pale 6-row", "Pilsner malt", "Pale ale malt", "Vienna malt",
                           "Munich malt", "Wheat malt", "Amber malt", "Flaked barley", "Flaked maize"}) {
    EXPECT_TRUE(mustBeMashed(name)) << name;
  }
  // Several names share a word with the list above and still need no mash: "Wheat extract", "Amber
  // dry malt", "Roast barley", "Caramunich" and "Pale chocolate". A plain search for "wheat" or
  // "pale" would therefore get them wrong.
  for (const char* name : {"Light syrup", "Wheat extract", "Amber dry malt", "Crystal 20", "Crystal 120",
                           "Dextrin malt", "Chocolate", "Black patent", "Roast barley", "Corn sugar", "Honey",
                           "Molasses", "Caramunich", "Pale chocolate"}) {
    EXPECT_FALSE(mustBeMashed(name)) << name;
  }
}

TEST(BeerXml, Conversions) {
  // Yield is the gravity above 1 as a share of sucrose's 0.046214: 0.037 / 0.046214 = 80.06
  // percent.
  EXPECT_NEAR(yieldPercent(1.046214f), 100.0, 0.01);
  EXPECT_NEAR(yieldPercent(1.037f), 80.06, 0.01);
  EXPECT_NEAR(yieldPercent(1.0f), 0.0, 1e-9);
  // 1 to any power is 1, so this case shows the factor 1.4922 by itself; 10 and 40 then test the
  // exponent.
  EXPECT_NEAR(colorSrm(1), 1.4922, 1e-9);
  EXPECT_NEAR(colorSrm(10), 7.24, 0.01);
  EXPECT_NEAR(colorSrm(40), 18.74, 0.01);
  EXPECT_EQ(colorSrm(0), 0);
  // A negative number to a fractional power is NaN, so colours at or below 0 must be answered
  // before the formula.
  EXPECT_EQ(colorSrm(-3), 0);
}

}  // namespace
}  // namespace formulator
