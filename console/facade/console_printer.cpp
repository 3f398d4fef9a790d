// The console's printer channel: opened on first use, and what is left submitted at the end of the run.
#include "console/core/printer.h"
#include "console/facade/console.h"

namespace con {

Printer& Console::printer() {
  if (!printer_) {
    if (devices_.printer == nullptr)
      fatalError(ErrorNumber::kDeviceUnavailable, "printer: there is no printer");
    const std::optional<device::Failure> failure = devices_.printer->open();
    if (failure) {
      checkBreak();  // an opening cut short by the break key or a signal ends as they do
      fatalError(failure->number, printerWhy(*failure) + printoutNote_);
    }
    printer_ = std::make_unique<Printer>(ports_, *devices_.printer);
    printer_->setFailureNote(printoutNote_);
  }
  return *printer_;
}

// `lp` takes the same destination the program tried (PRINTER, LPDEST, CUPS_SERVER); raw, as the program
// sends its bytes.
void Console::setPrintoutFile(std::string_view what, std::string_view fileName) {
  const std::string file(fileName);
  printoutNote_ =
      "; " + std::string(what) + " is kept in " + file + ": print it later with lp -o raw " + file;
  if (printer_) printer_->setFailureNote(printoutNote_);
}

// A normal end reports a failed last job; an ending already under way cannot report a second failure.
void Console::finishPrinter() {
  if (!printer_) return;
  const std::optional<device::Failure> failure = printer_->submitRest();
  if (failure && !ending_) fatalError(failure->number, printerWhy(*failure) + printoutNote_);
}

}  // namespace con
