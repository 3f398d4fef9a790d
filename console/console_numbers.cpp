// The console's number output: the plain form, field templates and today's date.
#include <ctime>

#include "console/console.h"
#include "console/core/number_format.h"

namespace con {

void Console::putNumber(float value) {
  screen_.writeItem(plainNumberText(value));
}

void Console::putUsing(std::string_view fieldTemplate, const std::vector<UsingValue>& values, bool endLine) {
  const UsingText out = formatUsing(fieldTemplate, values);
  screen_.writeText(out.text);
  if (out.error != 0)
    fatalError(out.error,
               "putUsing: cannot show a value by the template \"" + std::string(fieldTemplate) + "\"");
  if (endLine) screen_.newline();
}

std::string Console::todayText() {
  if (today_) return dateText(std::get<0>(*today_), std::get<1>(*today_), std::get<2>(*today_));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return dateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Console::setTodayForTesting(int year, int month, int day) {
  today_ = std::make_tuple(year, month, day);
}

}  // namespace con
