// What the two hop screens share: the ounces and minutes of a hop, the "-" step and the two questions.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "formulator/ingredients.h"
#include "formulator/recipe_report.h"

namespace formulator {

// Ounces and boil minutes of one hop entry.
struct HopAmount {
  float ounces = 0;
  std::int16_t minutes = 0;
};

inline constexpr float kHopStep = 0.25f;

// "-": a quarter less, never below 0; a hop at 0 ounces has no minutes either.
void decreaseHop(HopAmount& amount);

// Asks for the ounces, then the minutes, on the question row. After a question during which the window
// scrolled, `redraw` puts the screen back before anything else is asked or written.
void askHopAmounts(con::Console& console, std::string_view hopName, HopAmount& amount,
                   const std::function<void()>& redraw);

// The report's view of the hops 1 to n.
template <class Entry>
std::vector<ReportHop> reportHops(const IngredientList<Entry>& list, const std::vector<HopAmount>& amounts) {
  std::vector<ReportHop> hops;
  for (int entry = 1; entry <= list.count; ++entry) {
    const HopAmount& amount = amounts.at(static_cast<std::size_t>(entry));
    hops.push_back({list[entry].name, amount.ounces, amount.minutes});
  }
  return hops;
}

}  // namespace formulator
