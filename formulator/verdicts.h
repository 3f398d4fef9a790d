// The formulator's verdict on a recipe in its own words: the closing lines of each section of recipe.prn.
// recipe.xml's notes repeat the words for bitterness, flavour and aroma, and name the figures for what they
// measure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/core/number_format.h"
#include "formulator/recipe.h"

namespace formulator {

// Each from the recipe's volume and that section's ingredients, which must be there.
std::vector<std::string> grainVerdictLines(const Recipe& recipe);
std::vector<std::string> boilingVerdictLines(const Recipe& recipe);
std::string finishingVerdictLine(const Recipe& recipe);

// A number (or a name and numbers) by a report template, as the file shows it.
std::string formattedByTemplate(std::string_view fieldTemplate, const std::vector<con::UsingValue>& values);

}  // namespace formulator
