// A printer backend for tests: keeps every job's bytes and fails on request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/printer.h"

namespace con::testing {

class RecordingPrinter final : public PrinterBackend {
 public:
  std::optional<ErrorNumber> open() override {
    ++opens;
    return openError;
  }
  std::optional<ErrorNumber> submit(std::string_view bytes) override {
    if (submitError) {
      failed.emplace_back(bytes);
      return submitError;
    }
    jobs.emplace_back(bytes);
    return std::nullopt;
  }

  std::string failureReason() const override { return reason; }

  std::optional<ErrorNumber> openError;    // e.g. there is no printer
  std::optional<ErrorNumber> submitError;  // e.g. out of paper
  std::string reason;                      // what failureReason says
  int opens = 0;
  std::vector<std::string> jobs;    // delivered, in order
  std::vector<std::string> failed;  // refused with submitError
};

}  // namespace con::testing
