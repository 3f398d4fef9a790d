// The console's field output on the screen (the writer's sink and its template failures), and today's date.
#include "console/core/number_format.h"
#include "console/facade/console.h"

namespace con {

void Console::writeField(std::string_view text, bool endLine) {
  screen_.writeText(text);
  if (endLine) screen_.newline();
}

void Console::templateFailed(ErrorNumber error, std::string_view fieldTemplate) {
  fatalError(error, "putUsing: cannot show a value by the template \"" + std::string(fieldTemplate) + "\"");
}

std::string Console::todayText() {
  const CalendarDate date = today();
  return dateText(date.year, date.month, date.day);
}

CalendarDate Console::today() {
  return today_.value_or(devices_.clock.today());
}

void Console::setTodayForTesting(int year, int month, int day) {
  today_ = CalendarDate{year, month, day};
}

}  // namespace con
