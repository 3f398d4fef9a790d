// A printer backend for tests: keeps every job's bytes and fails on request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/core/printer.h"

namespace con::testing {

class RecordingPrinter final : public PrinterBackend {
 public:
  int open() override {
    ++opens;
    return openError;
  }
  int submit(std::string_view bytes) override {
    if (submitError != 0) {
      failed.emplace_back(bytes);
      return submitError;
    }
    jobs.emplace_back(bytes);
    return 0;
  }

  std::string failureReason() const override { return reason; }

  int openError = 0;    // e.g. 68: there is no printer
  int submitError = 0;  // e.g. 27: out of paper
  std::string reason;   // what failureReason says
  int opens = 0;
  std::vector<std::string> jobs;    // delivered, in order
  std::vector<std::string> failed;  // refused with submitError
};

}  // namespace con::testing
