// A program calling a console function meant for tests.
#include "console/facade/console.h"

void fixTheDate(con::Console& console) {
  console.setTodayForTesting(2026, 5, 3);
}
