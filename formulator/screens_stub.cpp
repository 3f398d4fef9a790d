// Stand-ins for the ingredient screens and the print offer until the real ones are built.
#include "formulator/screens.h"

namespace formulator {

void runGrainBill(con::Console&, const IngredientTables&, float&, const std::string&) {}
void runBoilingHops(con::Console&, const IngredientTables&, float&) {}
void runFinishingHops(con::Console&, const IngredientTables&, float&) {}
void offerPrintout(con::Console&) {}

}  // namespace formulator
