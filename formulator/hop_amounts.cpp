// The hop screens' shared amount rules and questions.
#include "formulator/hop_amounts.h"

#include <string>

#include "formulator/picker.h"

namespace formulator {

// Taking the step before the floor means a negative typed amount also ends at 0 here: -2 becomes
// -2.25, then 0.
void decreaseHop(HopAmount& amount) {
  amount.ounces -= kHopStep;
  if (amount.ounces < 0) amount.ounces = 0;
  // The test with == is dependable because the line above stores an exact 0, as for a typed 0.1
  // that fell to -0.15, and because 0.25 less 0.25 is exactly 0 in binary.
  if (amount.ounces == 0) amount.minutes = 0;
}

con::Prompted<float> askQuantity(con::Console& console, std::string_view question) {
  clearQuestionRow(console);
  return console.promptQuantityAfter(question);
}

con::Prompted<std::int16_t> askMinutes(con::Console& console, std::string_view question) {
  clearQuestionRow(console);
  return console.promptWholeAfter(question);
}

void askHopAmounts(con::Console& console, std::string_view hopName, HopAmount& amount,
                   const std::function<void()>& redraw) {
  const std::string name(hopName);
  const con::Prompted<float> ounces =
      askQuantity(console, "How many ounces of " + name + " will you use for boiling");
  // The answer is stored before the redraw because `amount` refers to the screen's own entry.
  // Redrawing first would put the old ounces back on the screen.
  amount.ounces = ounces.value;
  if (ounces.scrolled) redraw();
  const con::Prompted<std::int16_t> minutes = askMinutes(console, "How many minutes will you boil " + name);
  amount.minutes = minutes.value;
  if (minutes.scrolled) redraw();
}

}  // namespace formulator
