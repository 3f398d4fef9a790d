// The console's number output: the plain form, field templates and today's date.
#include "console/console.h"

namespace con {

void Console::putNumber(float) { fatalError(err::kIllegalFunctionCall); }
void Console::putUsing(std::string_view, const std::vector<UsingValue>&, bool) {
  fatalError(err::kIllegalFunctionCall);
}
std::string Console::todayText() { return "01-01-1980"; }
void Console::setTodayForTesting(int year, int month, int day) { today_ = std::make_tuple(year, month, day); }

}  // namespace con
