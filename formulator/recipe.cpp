// The figures of a recipe's ingredient lists, through the brewing arithmetic.
#include "formulator/recipe.h"

namespace formulator {

// Drops the names and hands the rest to the overload taking MaltAddition; the argument's type
// selects it, so this does not call itself.
GrainTotals grainTotals(const std::vector<RecipeMalt>& malts, float gallons) {
  std::vector<MaltAddition> additions;
  additions.reserve(malts.size());
  for (const RecipeMalt& malt : malts) additions.push_back({malt.gravity, malt.color, malt.pounds});
  return grainTotals(additions, gallons);
}

float bitteringUnits(const std::vector<RecipeHop>& hops) {
  std::vector<BoilingAddition> additions;
  additions.reserve(hops.size());
  // The braces fill BoilingAddition by position, so this order must match its declaration.
  for (const RecipeHop& hop : hops) additions.push_back({hop.bitterness, hop.ounces, hop.minutes});
  return bitteringUnits(additions);
}

HopCharacter hopCharacter(const std::vector<RecipeHop>& hops, float gallons) {
  std::vector<FinishingAddition> additions;
  additions.reserve(hops.size());
  // Bitterness is left out, so the units a finishing hop carries from its boiling namesake cannot
  // affect the result.
  for (const RecipeHop& hop : hops) additions.push_back({hop.ounces, hop.minutes});
  return hopCharacter(additions, gallons);
}

}  // namespace formulator
