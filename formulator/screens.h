// The formulator's three ingredient screens and the print offer, as the main loop calls them.
#pragma once

#include <vector>

#include "console/facade/console.h"
#include "formulator/ingredients.h"
#include "formulator/recipe.h"

namespace formulator {

// Each screen takes the volume by value and gives back what the user made on it when the user leaves it,
// with "Writing recipe to print file" on the question row; waitToContinue (picker.h) ends it after the save.

// The malt list; its last entry may change the volume.
GrainBillMade runGrainBill(con::Console& console, const IngredientTables& tables, float batchGallons);
// The boiling hops, every entry of the table with its ounces and minutes.
std::vector<RecipeHop> runBoilingHops(con::Console& console, const IngredientTables& tables,
                                      float batchGallons);
// The finishing hops, likewise.
std::vector<RecipeHop> runFinishingHops(con::Console& console, const IngredientTables& tables,
                                        float batchGallons);
// The print offer is offerPrintout (recipe_files.h).

}  // namespace formulator
