// The formulator's three ingredient screens and the print offer, as the main loop calls them.
#pragma once

#include <functional>
#include <vector>

#include "console/facade/console.h"
#include "formulator/ingredients.h"
#include "formulator/recipe.h"

namespace formulator {

// Each screen takes the volume by value and gives back what the user made on it. `save` receives the same
// value when the user leaves the screen, while "Writing recipe to print file" shows, before the closing key.
template <class Made>
using SaveSection = std::function<void(const Made&)>;

// The malt list; its last entry may change the volume.
GrainBillMade runGrainBill(con::Console& console, const IngredientTables& tables, float batchGallons,
                           const SaveSection<GrainBillMade>& save);
// The boiling hops, every entry of the table with its ounces and minutes.
std::vector<RecipeHop> runBoilingHops(con::Console& console, const IngredientTables& tables,
                                      float batchGallons, const SaveSection<std::vector<RecipeHop>>& save);
// The finishing hops, likewise.
std::vector<RecipeHop> runFinishingHops(con::Console& console, const IngredientTables& tables,
                                        float batchGallons, const SaveSection<std::vector<RecipeHop>>& save);
// The print offer is offerPrintout (recipe_report.h).

}  // namespace formulator
