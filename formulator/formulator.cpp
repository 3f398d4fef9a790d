// The formulator's main flow: colours, the ingredient tables, then title screen and recipe screens per pass.
#include "formulator/formulator.h"

#include <utility>

#include "formulator/picker.h"
#include "formulator/recipe_files.h"
#include "formulator/screens.h"

namespace formulator {

namespace {

constexpr const char* kTitleLines[] = {
    "KAVROLIN",
    "Version 1.1",
    "Written by the Tunvale Homebrew Workshop",
    "Copyright (C) Tunvale Homebrew Workshop",
    "Free to use, copy, change and sell under the MIT License.",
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

// One recipe through the three screens and the print offer: what each screen made goes into the recipe once,
// and the recipe as it then stands is saved. Gives back the volume the grain bill left.
float designRecipe(con::Console& console, const IngredientTables& tables, const RecipeScreens& screens,
                   RecipeLibrary& library, float batchGallons, const std::string& beerName) {
  Recipe recipe{batchGallons, beerName, {}, {}, {}, {}};
  GrainBillMade bill = screens.grainBill(console, tables, recipe.batchGallons);
  const con::CalendarDate today = console.today();
  recipe.batchGallons = bill.batchGallons;
  recipe.malts = std::move(bill.malts);
  recipe.designedOn = {today.year, today.month, today.day};
  screens.save(console, library, recipe);
  recipe.boilingHops = screens.boilingHops(console, tables, recipe.batchGallons);
  screens.save(console, library, recipe);
  recipe.finishingHops = screens.finishingHops(console, tables, recipe.batchGallons);
  screens.save(console, library, recipe);
  screens.printOffer(console);
  return recipe.batchGallons;
}

}  // namespace

void saveSection(con::Console& console, RecipeLibrary& library, const Recipe& recipe) {
  saveRecipeFiles(console, library, recipe);
  waitToContinue(console);
}

RecipeScreens standardScreens() {
  return {runGrainBill, runBoilingHops, runFinishingHops, offerPrintout, saveSection};
}

TitleAnswers showTitleAndAskVolume(con::Console& console, const std::string& beerName) {
  TitleAnswers answers{kDefaultBatchGallons, beerName};
  console.clearScreen();
  for (const char* line : kTitleLines) console.putLine(line);
  const std::string volume = console.promptText(kVolumeQuestion, fitsVolume).value;
  if (!volume.empty()) answers.batchGallons = *con::toQuantity(con::textToNumber(volume));
  if (answers.batchGallons > 0) answers.beerName = console.promptText(kNameQuestion).value;
  return answers;
}

void runFormulator(con::Console& console) {
  runFormulatorWith(console, standardScreens());
}

void runFormulatorWith(con::Console& console, const RecipeScreens& screens) {
  console.setColor(con::colour::kYellow, con::colour::kBlack);
  const IngredientTables tables = loadIngredientTables(console);
  RecipeLibrary library = RecipeLibrary::load(console);
  float batchGallons = kDefaultBatchGallons;
  std::string beerName;
  do {
    const TitleAnswers answers = showTitleAndAskVolume(console, beerName);
    batchGallons = answers.batchGallons;
    beerName = answers.beerName;
    if (batchGallons > 0) library.settle(console);  // the library read beside the title, before a recipe
    if (batchGallons > 0)
      batchGallons = designRecipe(console, tables, screens, library, batchGallons, beerName);
  } while (batchGallons != 0);
  console.endProgram();
}

}  // namespace formulator
