// The recipe report "recipe.prn": its lines, the three writers that build it and the copy to the printer.
#pragma once

#include <string>
#include <vector>

#include "console/facade/console.h"
#include "formulator/recipe.h"

namespace formulator {

inline constexpr const char* kReportFileName = "recipe.prn";

// The lines of each section, without line ends, from the recipe's volume, name, date and that section's
// ingredients (which must be there). Ingredients of 0 or less are left out.
std::vector<std::string> grainSectionLines(const Recipe& recipe);
std::vector<std::string> boilingSectionLines(const Recipe& recipe);
std::vector<std::string> finishingSectionLines(const Recipe& recipe);

// The closing lines of each section, the formulator's verdict on the recipe in its own words.
std::vector<std::string> grainVerdictLines(const Recipe& recipe);
std::vector<std::string> boilingVerdictLines(const Recipe& recipe);
std::string finishingVerdictLine(const Recipe& recipe);

// Every line of the report as far as the recipe goes: the sections there are, in order.
std::vector<std::string> reportLines(const Recipe& recipe);

// What each screen's `save` does: puts what the screen made into the recipe and writes the report with that
// section. The grain bill dates the recipe and starts the report anew; the hop sections follow it. Each step
// writes the whole report so far (FileMode::Replace), so recipe.prn always holds the heading and every
// section so far, whatever happened to the file in between.
void saveGrainBill(con::Console& console, Recipe& recipe, const GrainBillMade& made);
void saveBoilingHops(con::Console& console, Recipe& recipe, const std::vector<RecipeHop>& made);
void saveFinishingHops(con::Console& console, Recipe& recipe, const std::vector<RecipeHop>& made);

// Asks on row 23 whether to print; an answer beginning with "Y" or "y" copies the report's lines to the
// printer, each with a line end, and then one form feed.
void offerPrintout(con::Console& console);

}  // namespace formulator
