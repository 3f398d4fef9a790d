// The console's number output: the plain form, field templates and today's date.
#include "console/console.h"
#include "console/core/number_format.h"

namespace con {

// Turns numbers and dates into text; numbers go to screen_, while the date is returned to the
// caller.
void Console::putNumber(float value) {
  screen_.writeItem(plainNumberText(value));
}

void Console::putUsing(std::string_view fieldTemplate, const std::vector<UsingValue>& values, bool endLine) {
  const UsingText out = formatUsing(fieldTemplate, values);
  // Written before the error is tested, so the text formed so far is on the screen when fatalError
  // is called.
  screen_.writeText(out.text);
  if (out.error != 0)
    fatalError(out.error,
               "putUsing: cannot show a value by the template \"" + std::string(fieldTemplate) + "\"");
  if (endLine) screen_.newline();
}

std::string Console::todayText() {
  // A date from setTodayForTesting wins, though the clock is asked either way.
  const CalendarDate today = today_.value_or(devices_.clock.today());
  return dateText(today.year, today.month, today.day);
}

void Console::setTodayForTesting(int year, int month, int day) { today_ = CalendarDate{year, month, day}; }

}  // namespace con
