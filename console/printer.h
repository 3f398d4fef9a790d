// The printer stream and the backend that delivers its pages.
#pragma once

#include <string_view>

namespace con {

// Delivers collected printer bytes; returns 0, or the run-time error number of the failure.
class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  virtual int submit(std::string_view bytes) = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
};

}  // namespace con
