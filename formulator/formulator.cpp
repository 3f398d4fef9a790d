// The formulator's main flow.
#include "formulator/formulator.h"

namespace formulator {

void runFormulator(con::Console& console) {
  console.setColor(14, 0);
  console.clearScreen();
  console.putLine("KAVROLIN");
  while (console.pollKey().empty()) {
  }
  console.endProgram();
}

}  // namespace formulator
