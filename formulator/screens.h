// The formulator's three ingredient screens and the print offer, as the main loop calls them.
#pragma once

#include <string>

#include "console/console.h"
#include "formulator/ingredients.h"

namespace formulator {

// The malt list; may change batchGallons through its volume entry. Starts the recipe report.
void runGrainBill(con::Console& console, const IngredientTables& tables, float& batchGallons,
                  const std::string& beerName);
// The boiling hops; appends their section to the recipe report.
void runBoilingHops(con::Console& console, const IngredientTables& tables, float& batchGallons);
// The finishing hops; appends their section to the recipe report.
void runFinishingHops(con::Console& console, const IngredientTables& tables, float& batchGallons);
// Asks whether to copy the recipe report to the printer and does so.
void offerPrintout(con::Console& console);

}  // namespace formulator
