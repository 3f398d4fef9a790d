// What the hop screens share: the ounces and minutes of a hop, the "-" step and the questions on row 23.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "formulator/ingredients.h"
#include "formulator/recipe.h"

namespace formulator {

// Ounces and boil minutes of one hop entry.
struct HopAmount {
  float ounces = 0;
  std::int16_t minutes = 0;
};

inline constexpr float kHopStep = 0.25f;

// "-": a quarter less, never below 0; a hop at 0 ounces has no minutes either.
void decreaseHop(HopAmount& amount);

// Writes a question on the question row and reads its number; true when the text window scrolled meanwhile,
// whether the question itself ran past row 24 or a re-prompt moved it. The grain bill asks this way too.
bool askScrolls(con::Console& console, std::string_view question, float& answer);
bool askScrolls(con::Console& console, std::string_view question, std::int16_t& answer);

// Asks for the ounces, then the minutes, on the question row. After a question during which the window
// scrolled, `redraw` puts the screen back before anything else is asked or written.
void askHopAmounts(con::Console& console, std::string_view hopName, HopAmount& amount,
                   const std::function<void()>& redraw);

// The hops 1 to n with their amounts (slot 0 of `amounts` stays empty), as the screen gives them back.
template <class Entry>
std::vector<RecipeHop> madeHops(const IngredientList<Entry>& list, const std::vector<HopAmount>& amounts) {
  std::vector<RecipeHop> hops;
  for (int entry = 1; entry <= list.count; ++entry) {
    const HopAmount& amount = amounts.at(static_cast<std::size_t>(entry));
    RecipeHop hop{list[entry].name, 0, amount.ounces, amount.minutes};
    if constexpr (requires { list[entry].bitterness; }) hop.bitterness = list[entry].bitterness;
    hops.push_back(std::move(hop));
  }
  return hops;
}

}  // namespace formulator
