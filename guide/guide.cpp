// The guide's main flow.
#include "guide/guide.h"

namespace guide {

void runGuide(con::Console& console) {
  console.clearScreen();
  console.locate(12, 30);
  console.putLine("The Tunvale");
  while (console.pollKey().empty()) {
  }
  console.endProgram();
}

}  // namespace guide
