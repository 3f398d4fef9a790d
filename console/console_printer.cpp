// The console's printer channel.
#include "console/console.h"
#include "console/printer.h"

namespace con {

Printer& Console::printer() { fatalError(err::kDeviceUnavailable); }
void Console::finishPrinter() {}

}  // namespace con
