// The hop screens' shared amount rules and questions.
#include "formulator/hop_amounts.h"

#include <string>

#include "formulator/picker.h"

namespace formulator {

void decreaseHop(HopAmount& amount) {
  amount.ounces -= kHopStep;
  if (amount.ounces < 0) amount.ounces = 0;
  if (amount.ounces == 0) amount.minutes = 0;
}

void askHopAmounts(con::Console& console, std::string_view hopName, HopAmount& amount,
                   const std::function<void()>& redraw) {
  const std::string name(hopName);
  askOnQuestionRow(console, "How many ounces of " + name + " will you use for boiling");
  if (console.promptInput("", amount.ounces).scrolled) redraw();
  askOnQuestionRow(console, "How many minutes will you boil " + name);
  if (console.promptInput("", amount.minutes).scrolled) redraw();
}

}  // namespace formulator
