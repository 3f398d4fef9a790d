// The printer stream (print-head column, line width, form feeds as page ends) and the backend that delivers
// its pages, with the mapping of a print queue's state to the printer errors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/core/device_failure.h"
#include "console/core/number_format.h"
#include "console/core/ports.h"
#include "console/core/text_writer.h"

namespace con {

// Delivers the printer's bytes. Every result is nothing, or the failure: its printer error and why, in the
// print system's words ("queue 'lab' is not accepting jobs").
class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // The printer is used for the first time: is it there and ready?
  virtual std::optional<device::Failure> open() = 0;
  // One page (or what was left at the end of the run) as one job. A job that failed is not left to print
  // later.
  virtual std::optional<device::Failure> submit(std::string_view bytes) = 0;

  // Asked while a job is being watched: true when the program is ending (the break key, or a signal to end).
  // The job is then cancelled, so that it does not print after the program has gone, and submit returns.
  // `breakKeyEnds`: the program ends on the break key, so a backend held in a wait that reads no keys may let
  // the key cut that wait short.
  void setEndingCheck(std::function<bool()> check, bool breakKeyEnds = false) {
    endingCheck_ = std::move(check);
    breakKeyEnds_ = breakKeyEnds;
  }

 protected:
  bool endingRequested() const { return endingCheck_ && endingCheck_(); }
  bool breakKeyEnds() const { return breakKeyEnds_; }

 private:
  std::function<bool()> endingCheck_;
  bool breakKeyEnds_ = false;
};

// The line for standard error after a printer error: the backend's own reason, or the error's message.
std::string printerWhy(const device::Failure& failure);

// What a print queue says about itself.
struct QueueState {
  bool accepting = true;
  bool stopped = false;
  std::vector<std::string> reasons;  // state reason keywords, such as "media-empty-error" or "paused"
};

// The printer error a queue's state stands for, or nothing when it can print. Reasons linger after a fault
// has been cleared, so they count only while the queue is stopped, or while a job is printing and they are
// not among `oldReasons` (those the queue showed before the job was sent).
std::optional<ErrorNumber> queueErrorNumber(const QueueState& state, bool jobActive,
                                            const std::vector<std::string>& oldReasons = {});

// The first parallel printer as the programs see it: every byte is sent unchanged, printable bytes move the
// print-head column, a CR is always followed by an LF, and lines are 80 wide. The bytes of a page are
// collected and handed to the backend at each form feed.
class Printer final : public TextWriter {
 public:
  static constexpr int kWidth = 80;

  Printer(FaultSink& faults, PrinterBackend& backend) : faults_(faults), backend_(backend) {}

  // putText, putLine, putNumber and putUsing (TextWriter) write at the print head.

  int column() const { return column_; }
  const std::string& pending() const { return page_; }
  // Hands over what was collected since the last form feed; nothing, or the backend's failure.
  std::optional<device::Failure> submitRest();
  // Drops what was collected since the last form feed: the break key ends the copy before its page is out.
  void discardRest() { page_.clear(); }
  // Added to the line for standard error when the backend fails a page.
  void setFailureNote(std::string note) { failureNote_ = std::move(note); }

 private:
  void writeItem(std::string_view item, bool endLine) override;  // the fit rule at width 80, then the bytes
  void writeField(std::string_view text, bool endLine) override;
  void templateFailed(ErrorNumber error, std::string_view fieldTemplate) override;
  void send(std::uint8_t ch);
  void endLine();
  void submitPage();

  FaultSink& faults_;
  PrinterBackend& backend_;
  std::string page_;
  int column_ = 0;
  bool afterCr_ = false;  // the last byte handled was a CR (already followed by its LF)
  std::string failureNote_;
};

}  // namespace con
