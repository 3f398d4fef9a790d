// The real printer: the default CUPS destination through libcups, each page sent as one raw job.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/clock.h"
#include "console/core/printer.h"

namespace con {

struct CupsCalls;

// Each job is watched until it has printed, has failed, or `watchLimit` has passed with the queue still
// working on it (a busy queue is no error). A job that failed is cancelled so that it never prints later, and
// so is a job still being watched when the program ends.
//
// The printing library (and the many libraries it loads in turn) is only mapped into the process when the
// printer is first used, so a run that never prints does not pay for it. If `library` cannot be loaded,
// or lacks a call this backend needs, every use reports the device as unavailable.
class CupsPrinter final : public PrinterBackend {
 public:
  static constexpr const char* kLibrary = "libcups.so.2";

  CupsPrinter(Clock& clock, std::string jobTitle, Nanos watchLimit = std::chrono::seconds(2),
              std::string library = kLibrary);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  std::optional<device::Failure> open() override;
  std::optional<device::Failure> submit(std::string_view bytes) override;

 private:
  // The library's calls, loaded on the first use; null when it cannot be loaded.
  const CupsCalls* calls();
  device::Failure notLoaded() const;

  Clock& clock_;
  std::string jobTitle_;
  Nanos watchLimit_;
  std::string library_;
  bool loadTried_ = false;
  std::unique_ptr<CupsCalls> calls_;
  std::string notLoaded_;  // why the library cannot be loaded, in the loader's words
};

}  // namespace con
