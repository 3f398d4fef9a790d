// Stand-in for the print offer until the printer stream is available.
#include "formulator/screens.h"

namespace formulator {

void offerPrintout(con::Console&) {}

}  // namespace formulator
