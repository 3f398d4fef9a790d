// The real printer: the default CUPS destination through libcups, each page sent as one raw job.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/printer.h"

namespace con {

// Each job is watched until it has printed, has failed, or `watchLimit` has passed with the queue still
// working on it (a busy queue is no error). A job that failed is cancelled so that it never prints later.
class CupsPrinter final : public PrinterBackend {
 public:
  CupsPrinter(Clock& clock, std::string jobTitle, Nanos watchLimit = std::chrono::seconds(2));

  int open() override;
  int submit(std::string_view bytes) override;

 private:
  Clock& clock_;
  std::string jobTitle_;
  Nanos watchLimit_;
};

}  // namespace con
