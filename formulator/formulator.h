// The formulator program: start-up, the title screen with its two questions, and one pass per recipe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/facade/console.h"
#include "formulator/ingredients.h"
#include "formulator/recipe.h"
#include "formulator/recipe_files.h"
#include "formulator/screens.h"

namespace formulator {

inline constexpr const char* kModuleName = "KAVROLIN";
inline constexpr float kDefaultBatchGallons = 5.5f;

// The screens one recipe runs through after the title screen, in order, and what keeps each section once
// the recipe holds it. Tests replace them to look at the main flow alone.
struct RecipeScreens {
  std::function<GrainBillMade(con::Console&, const IngredientTables&, float)> grainBill;
  std::function<std::vector<RecipeHop>(con::Console&, const IngredientTables&, float)> boilingHops;
  std::function<std::vector<RecipeHop>(con::Console&, const IngredientTables&, float)> finishingHops;
  std::function<void(con::Console&)> printOffer;
  // Called after each screen with the folder's library and the recipe as it then stands.
  std::function<void(con::Console&, RecipeLibrary&, const Recipe&)> save;
};

// The program's save after a screen: the recipe's files and the library, then the key that ends the screen.
void saveSection(con::Console& console, RecipeLibrary& library, const Recipe& recipe);

// The grain bill, boiling hops, finishing hops and print offer of the program itself, and saveSection.
RecipeScreens standardScreens();

// The program's entry; it returns only by ending the program. The library of the folder is read first, after
// the ingredient tables.
void runFormulator(con::Console& console);
void runFormulatorWith(con::Console& console, const RecipeScreens& screens);

// What the title screen asks for.
struct TitleAnswers {
  float batchGallons = kDefaultBatchGallons;
  std::string beerName;
};

// Draws the title screen, asks for the wort volume (an empty answer keeps 5.5) and, for a volume above 0,
// the beer's name (otherwise `beerName` is kept).
TitleAnswers showTitleAndAskVolume(con::Console& console, const std::string& beerName);

}  // namespace formulator
