// The verdict lines: the figures of each section through the brewing arithmetic, by the report's templates.
#include "formulator/verdicts.h"

#include "formulator/brewing.h"

namespace formulator {

// Computes each section's closing figures with the brewing functions and sets them into sentences.
// Numbers go through formattedByTemplate; bitterness, flavour and aroma become words instead.
// Nothing is kept between calls, and the ingredients are fetched with value(), which throws when
// the section is absent.
std::string formattedByTemplate(std::string_view fieldTemplate, const std::vector<con::UsingValue>& values) {
  return con::formatUsing(fieldTemplate, values).text;
}

std::vector<std::string> grainVerdictLines(const Recipe& recipe) {
  const GrainTotals totals = grainTotals(recipe.malts.value(), recipe.batchGallons);
  return {formattedByTemplate("Starting gravity will be #.###", {totals.startingGravity()}),
          formattedByTemplate("Color in degrees Lovibond will be ##.#", {totals.color})};
}

std::vector<std::string> boilingVerdictLines(const Recipe& recipe) {
  // Worked out once, so the total, the five-gallon figure and the word for bitterness all rest on
  // the same number.
  const float units = bitteringUnits(recipe.boilingHops.value());
  return {
      formattedByTemplate("Total home bittering units = ###.#", {units}),
      formattedByTemplate("or HBU's in 5 gallons = ###.#", {unitsInFiveGallons(units, recipe.batchGallons)}),
      "The beer will be " + std::string(bitternessWord(units, recipe.batchGallons)) + " bitter"};
}

std::string finishingVerdictLine(const Recipe& recipe) {
  const HopCharacter character = hopCharacter(recipe.finishingHops.value(), recipe.batchGallons);
  return "The beer will have " + std::string(flavorWord(character.flavor)) + ", and " +
         std::string(aromaWord(character.aroma));
}

}  // namespace formulator
