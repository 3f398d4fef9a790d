// What the hop screens share: the ounces and minutes of a hop, the "-" step, the questions on row 23 and the
// screen around them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/facade/console.h"
#include "formulator/ingredients.h"
#include "formulator/picker.h"
#include "formulator/recipe.h"
#include "formulator/screens.h"

namespace formulator {

// Ounces and boil minutes of one hop entry.
struct HopAmount {
  float ounces = 0;
  std::int16_t minutes = 0;
};

inline constexpr float kHopStep = 0.25f;

// "-": a quarter less, never below 0; a hop at 0 ounces has no minutes either.
void decreaseHop(HopAmount& amount);

// Writes a question on the question row and reads its number, with whether the text window scrolled
// meanwhile (the question itself ran past row 24 or a re-prompt moved it). The grain bill asks this way too.
con::Prompted<float> askQuantity(con::Console& console, std::string_view question);
con::Prompted<std::int16_t> askMinutes(con::Console& console, std::string_view question);

// Asks for the ounces, then the minutes, on the question row. After a question during which the window
// scrolled, `redraw` puts the screen back (with the amount as far as it is answered) before anything else is
// asked or written.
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

// A hop screen: an amount per hop (slot 0 stays empty) with its fields, the questions and the redraw after
// one scrolled the window, and the hops handed to the report. Each screen adds its row values, its "+" and
// the lines under the list.
template <class Entry>
class HopListScreen : public ListScreen {
 public:
  int count() const override { return hops_.count; }

  std::optional<std::vector<con::UsingValue>> amountValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    return std::vector<con::UsingValue>{amount.ounces, int{amount.minutes}};
  }

  void askAmount(con::Console& console, int entry) override {
    askHopAmounts(console, hops_[entry].name, amountOf(entry), [&] { redraw(console); });
  }

  // The hops 1 to n with their amounts, as the screen gives them back.
  virtual std::vector<RecipeHop> made() const { return madeHops(hops_, amounts_); }

 protected:
  HopListScreen(const IngredientList<Entry>& hops, const ListScreenShape& shape)
      : hops_(hops),
        layout_(hops.count, shape.rightColumn),
        amounts_(static_cast<std::size_t>(hops.count) + 1) {}

  const Entry& hop(int entry) const { return hops_[entry]; }
  HopAmount& amountOf(int entry) { return amounts_.at(static_cast<std::size_t>(entry)); }
  const HopAmount& amountOf(int entry) const { return amounts_.at(static_cast<std::size_t>(entry)); }
  // The lines under the list, from the sums as last computed.
  virtual void writeStatusLines(con::Console& console) const = 0;

 private:
  // A question that scrolled the window moved everything up: put the screen back as it stood.
  void redraw(con::Console& console) const {
    drawListScreen(console, *this, layout_);
    writeStatusLines(console);
  }

  IngredientList<Entry> hops_;  // the screen's own copy, so it depends on no table outliving it
  ListLayout layout_;
  std::vector<HopAmount> amounts_;
};

}  // namespace formulator
