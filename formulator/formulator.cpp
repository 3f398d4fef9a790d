// The formulator's main flow: colours, the ingredient tables, then title screen and recipe screens per pass.
#include "formulator/formulator.h"

#include "formulator/recipe_report.h"
#include "formulator/screens.h"

namespace formulator {

namespace {

constexpr const char* kTitleLines[] = {
    "KAVROLIN",
    "Version 1.1",
    "Written by the Tunvale Homebrew Workshop",
    "Copyright (C) Tunvale Homebrew Workshop",
    "Free for home brewers to copy and share, but not to sell.",
    "",
    "This program helps you to formulate your homebrew recipes.",
    "Choose batch size and your ingredients then the program will",
    "estimate the starting specific gravity and the bitterness.",
    "",
};

constexpr const char* kVolumeQuestion = "How many gallons of wort will you make (default = 5.5, 0 to quit)";
constexpr const char* kNameQuestion = "Enter name of beer > ";

// A volume the float cannot hold is refused like a quantity overflow, so the user is asked again.
bool fitsVolume(const std::string& answer) {
  return con::toQuantity(con::textToNumber(answer)).has_value();
}

// One recipe through the three screens and the print offer; each screen's section is saved from the recipe
// as it stands when the user leaves that screen. Gives back the volume the grain bill left.
float designRecipe(con::Console& console, const IngredientTables& tables, const RecipeScreens& screens,
                   float batchGallons, const std::string& beerName) {
  Recipe recipe{batchGallons, beerName, {}, {}, {}, {}};
  const GrainBillMade bill =
      screens.grainBill(console, tables, recipe.batchGallons,
                        [&](const GrainBillMade& made) { saveGrainBill(console, recipe, made); });
  recipe.batchGallons = bill.batchGallons;
  recipe.malts = bill.malts;
  recipe.boilingHops = screens.boilingHops(
      console, tables, recipe.batchGallons,
      [&](const std::vector<RecipeHop>& made) { saveBoilingHops(console, recipe, made); });
  recipe.finishingHops = screens.finishingHops(
      console, tables, recipe.batchGallons,
      [&](const std::vector<RecipeHop>& made) { saveFinishingHops(console, recipe, made); });
  screens.printOffer(console);
  return recipe.batchGallons;
}

}  // namespace

RecipeScreens standardScreens() {
  return {runGrainBill, runBoilingHops, runFinishingHops, offerPrintout};
}

void showTitleAndAskVolume(con::Console& console, float& batchGallons, std::string& beerName) {
  batchGallons = kDefaultBatchGallons;
  console.clearScreen();
  for (const char* line : kTitleLines) console.putLine(line);
  std::string answer;
  console.promptInput(kVolumeQuestion, answer, fitsVolume);
  if (!answer.empty()) batchGallons = *con::toQuantity(con::textToNumber(answer));
  if (batchGallons > 0) console.promptInput(kNameQuestion, beerName);
}

void runFormulator(con::Console& console) {
  runFormulatorWith(console, standardScreens());
}

void runFormulatorWith(con::Console& console, const RecipeScreens& screens) {
  console.setColor(14, 0);
  const IngredientTables tables = loadIngredientTables(console);
  float batchGallons = kDefaultBatchGallons;
  std::string beerName;
  do {
    showTitleAndAskVolume(console, batchGallons, beerName);
    if (batchGallons > 0) batchGallons = designRecipe(console, tables, screens, batchGallons, beerName);
  } while (batchGallons != 0);
  console.endProgram();
}

}  // namespace formulator
