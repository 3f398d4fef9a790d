// The printer stream's column and line rules, and what a print queue's state means for the programs.
#include "console/core/printer.h"

#include <algorithm>

#include "console/core/number_format.h"
#include "console/core/runtime_error.h"

namespace con {

namespace {

// Bytes gather in page_ while send tracks the print-head column and pairs each CR with an LF; a
// form feed or submitRest moves the page out to the backend. Items and template fields both go
// through send, so the wrap and pairing rules live in one place. A page that fails at a form feed
// is reported to faults_, while submitRest returns its failure to the caller. Apart from the
// stream, queueErrorNumber reduces a queue's state to one printer error.
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool paperReason(std::string_view r) {
  return startsWith(r, "media-empty") || startsWith(r, "media-needed");
}
bool notReadyReason(std::string_view r) {
  return r == "paused" || startsWith(r, "offline") || startsWith(r, "timed-out") ||
         startsWith(r, "connecting-to-device");
}

}  // namespace

std::string printerWhy(const device::Failure& failure) {
  return "printer: " + (failure.why.empty() ? std::string(errorMessage(failure.number)) : failure.why);
}

// Paper outranks a fault and a fault outranks not ready, whatever order the reasons come in: a
// stopped queue with "paused" and "media-empty-error" gives kOutOfPaper.
std::optional<ErrorNumber> queueErrorNumber(const QueueState& state, bool jobActive,
                                            const std::vector<std::string>& oldReasons) {
  if (state.stopped || jobActive) {
    bool paper = false, fault = false, notReady = false;
    for (const std::string& reason : state.reasons) {
      if (!state.stopped && std::find(oldReasons.begin(), oldReasons.end(), reason) != oldReasons.end()) {
        continue;  // left over from before this job
      }
      // Tested before the "-error" suffix, or "media-empty-error" would count as a device fault.
      if (paperReason(reason)) {
        paper = true;
      } else if (notReadyReason(reason)) {
        notReady = true;
      } else if (endsWith(reason, "-error")) {
        fault = true;
      }
    }
    if (paper) return ErrorNumber::kOutOfPaper;
    if (fault) return ErrorNumber::kDeviceFault;
    if (notReady) return ErrorNumber::kDeviceTimeout;
  }
  // A stopped queue is an error even when none of its reasons was recognised.
  if (!state.accepting || state.stopped) return ErrorNumber::kDeviceTimeout;
  return std::nullopt;
}

void Printer::send(std::uint8_t ch) {
  if (ch == kLineFeed && afterCr_) {
    afterCr_ = false;  // the CR already brought its LF
    return;
  }
  afterCr_ = false;
  page_.push_back(static_cast<char>(ch));
  if (ch == kCarriageReturn) {
    page_.push_back(static_cast<char>(kLineFeed));
    column_ = 0;
    afterCr_ = true;
  } else if (ch == kBackspace) {
    if (column_ > 0) --column_;
  } else if (ch == kFormFeed) {
    submitPage();  // the page is out; the column stays
  } else if (ch >= 32 && ++column_ == kWidth) {
    // The 80th printable byte wraps at once, so column_ stays within 0 to 79; an LF sent next is
    // dropped, as after a CR.
    page_ += "\r\n";
    column_ = 0;
    afterCr_ = true;
  }
}

void Printer::endLine() {
  send(kCarriageReturn);
  send(kLineFeed);
}

void Printer::writeItem(std::string_view item, bool endLine) {
  // At column 70 an item of 10 bytes still fits and one of 11 starts a new line; at column 0 a
  // longer item is left to the wrap in send.
  if (column_ != 0 && static_cast<long>(item.size()) > kWidth - column_) this->endLine();
  for (char ch : item) send(static_cast<std::uint8_t>(ch));
  if (endLine) this->endLine();
}

void Printer::writeField(std::string_view text, bool endLine) {
  for (char ch : text) send(static_cast<std::uint8_t>(ch));  // template output has no fit rule
  if (endLine) this->endLine();
}

void Printer::templateFailed(ErrorNumber error, std::string_view fieldTemplate) {
  faults_.fail(
      {error, "printer: cannot print a value by the template \"" + std::string(fieldTemplate) + "\""});
}

void Printer::submitPage() {
  std::string page = std::move(page_);
  // Emptied before the backend is called, so submitRest does not hand over a failed page again.
  page_.clear();
  const std::optional<device::Failure> failure = backend_.submit(page);
  if (failure) faults_.fail({failure->number, printerWhy(*failure) + failureNote_});
}

std::optional<device::Failure> Printer::submitRest() {
  if (page_.empty()) return std::nullopt;
  std::string rest = std::move(page_);
  page_.clear();
  return backend_.submit(rest);
}

}  // namespace con
