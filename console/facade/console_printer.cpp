// The console's printer channel: opened on first use, and what is left submitted at the end of the run.
#include "console/facade/console.h"
#include "console/core/printer.h"

namespace con {

Printer& Console::printer() {
  if (!printer_) {
    if (devices_.printer == nullptr)
      fatalError(ErrorNumber::kDeviceUnavailable, "printer: there is no printer");
    const std::optional<ErrorNumber> error = devices_.printer->open();
    if (error) printerError(*error);
    printer_ = std::make_unique<Printer>(*this, *devices_.printer);
  }
  return *printer_;
}

// A normal end reports a failed last job; an ending already under way cannot report a second failure.
void Console::finishPrinter() {
  if (!printer_) return;
  const std::optional<ErrorNumber> error = printer_->submitRest();
  if (error && !ending_) printerError(*error);
}

void Console::printerError(ErrorNumber number) {
  fatalError(number, printerFailure(devices_.printer, number));
}

}  // namespace con
