// The formulator program: start-up, the title screen with its two questions, and one pass per recipe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/facade/console.h"
#include "formulator/ingredients.h"
#include "formulator/screens.h"

namespace formulator {

inline constexpr const char* kModuleName = "KAVROLIN";
inline constexpr float kDefaultBatchGallons = 5.5f;

// The screens one recipe runs through after the title screen, in order. Tests replace them to look at the
// main flow alone.
struct RecipeScreens {
  std::function<GrainBillMade(con::Console&, const IngredientTables&, float,
                              const SaveSection<GrainBillMade>&)>
      grainBill;
  std::function<std::vector<RecipeHop>(con::Console&, const IngredientTables&, float,
                                       const SaveSection<std::vector<RecipeHop>>&)>
      boilingHops;
  std::function<std::vector<RecipeHop>(con::Console&, const IngredientTables&, float,
                                       const SaveSection<std::vector<RecipeHop>>&)>
      finishingHops;
  std::function<void(con::Console&)> printOffer;
};

// The grain bill, boiling hops, finishing hops and print offer of the program itself.
RecipeScreens standardScreens();

// The program's entry; it returns only by ending the program.
void runFormulator(con::Console& console);
void runFormulatorWith(con::Console& console, const RecipeScreens& screens);

// Draws the title screen, asks for the wort volume (an empty answer keeps 5.5) and, for a volume above 0,
// the beer's name.
void showTitleAndAskVolume(con::Console& console, float& batchGallons, std::string& beerName);

}  // namespace formulator
