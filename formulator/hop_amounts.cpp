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

namespace {

template <class Number>
bool askNumber(con::Console& console, std::string_view question, Number& answer) {
  clearQuestionRow(console);
  return console.promptAfterQuestion(question, answer).scrolled;
}

}  // namespace

bool askScrolls(con::Console& console, std::string_view question, float& answer) {
  return askNumber(console, question, answer);
}

bool askScrolls(con::Console& console, std::string_view question, std::int16_t& answer) {
  return askNumber(console, question, answer);
}

void askHopAmounts(con::Console& console, std::string_view hopName, HopAmount& amount,
                   const std::function<void()>& redraw) {
  const std::string name(hopName);
  if (askScrolls(console, "How many ounces of " + name + " will you use for boiling", amount.ounces))
    redraw();
  if (askScrolls(console, "How many minutes will you boil " + name, amount.minutes)) redraw();
}

}  // namespace formulator
