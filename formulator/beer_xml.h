// The recipe as a BeerXML 1.0 document ("recipe.xml"), the form other brewing programs import.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formulator/recipe.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace formulator {

inline constexpr const char* kBeerXmlFileName = "recipe.xml";

// Units BeerXML counts in.
inline constexpr double kLitresPerGallon = 3.785411784;  // US gallon
inline constexpr double kKilogramsPerPound = 0.45359237;
inline constexpr double kKilogramsPerOunce = kKilogramsPerPound / 16;
// The extract of pure sucrose, in gravity points per pound per gallon: a malt's yield is its share of that.
inline constexpr double kSucrosePoints = 46.214;

// The fermentable kinds BeerXML knows, told from a malt's name where the name says so; Grain otherwise.
std::string_view fermentableType(std::string_view maltName);
// The recipe kinds BeerXML knows, by the bill: only extracts, sugars and steeped grains make an extract brew;
// malts that must be mashed (base malts, adjuncts) with extract a partial mash; with no extract, all grain.
inline constexpr std::string_view kExtract = "Extract";
inline constexpr std::string_view kPartialMash = "Partial Mash";
inline constexpr std::string_view kAllGrain = "All Grain";
// A malt whose extract needs a mash: a base malt (pale, pilsner, Vienna, Munich, wheat malt and the like) or
// an adjunct; crystal, roasted and dextrin malts are steeped.
bool mustBeMashed(std::string_view maltName);
// The kind of the recipe whose bill is `malts` (those above 0 lb count).
std::string_view recipeType(const std::vector<RecipeMalt>& malts);
// The percent yield of a malt whose extract potential is `gravity` (one pound in one gallon).
double yieldPercent(float gravity);
// The formulator's colour figure (degrees Lovibond times pounds per gallon: malt colour units) as SRM, by
// Morey's formula SRM = 1.4922 * MCU^0.6859; 0 for a figure of 0 or less.
double colorSrm(float maltColorUnits);
// The beer's bitterness in IBU by Tinseth's formula: every hop above 0 ounces at its boil time, in a boil of
// the starting gravity and the wort volume (no boil-off is known); 0 for a volume of 0 or less.
double tinsethIbu(const Recipe& recipe);

// The whole document for the sections the recipe holds so far, UTF-8, with its XML declaration.
std::string beerXml(const Recipe& recipe);

// The pieces of such a document, for one that holds several recipes (the library): the declaration and the
// RECIPES element it gives back, one RECIPE appended to that for a recipe, and the document's text.
pugi::xml_node startDocument(pugi::xml_document& document);
void appendRecipe(pugi::xml_node& recipes, const Recipe& recipe);
std::string documentText(const pugi::xml_document& document);

}  // namespace formulator
