// The recipe report "recipe.prn" as lines: the sections the recipe holds, each closing with its verdict.
#pragma once

#include <string>
#include <vector>

#include "formulator/recipe.h"

namespace formulator {

inline constexpr const char* kReportFileName = "recipe.prn";

// The lines of each section, without line ends, from the recipe's volume, name, date and that section's
// ingredients (which must be there). Ingredients of 0 or less are left out.
std::vector<std::string> grainSectionLines(const Recipe& recipe);
std::vector<std::string> boilingSectionLines(const Recipe& recipe);
std::vector<std::string> finishingSectionLines(const Recipe& recipe);

// Every line of the report as far as the recipe goes: the sections there are, in order.
std::vector<std::string> reportLines(const Recipe& recipe);
// The file's bytes: each line ended by CR LF.
std::string reportText(const Recipe& recipe);

}  // namespace formulator
