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
  std::optional<device::Failure> open() override {
    ++opens;
    return failure(openError);
  }
  std::optional<device::Failure> submit(std::string_view bytes) override {
    if (submitError) {
      failed.emplace_back(bytes);
      return failure(submitError);
    }
    jobs.emplace_back(bytes);
    return std::nullopt;
  }

  std::optional<ErrorNumber> openError;    // e.g. there is no printer
  std::optional<ErrorNumber> submitError;  // e.g. out of paper
  std::string reason;                      // why either failed, in the printer's words
  int opens = 0;
  std::vector<std::string> jobs;    // delivered, in order
  std::vector<std::string> failed;  // refused with submitError

 private:
  std::optional<device::Failure> failure(std::optional<ErrorNumber> number) const {
    if (!number) return std::nullopt;
    return device::Failure{*number, reason};
  }
};

}  // namespace con::testing
