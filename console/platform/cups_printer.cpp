// The CUPS printer backend: default destination, raw jobs, the job and queue states mapped to printer errors.
#include "console/platform/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace con {

namespace {

struct DestinationFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationFree>;

struct IppFree {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppFree>;

constexpr Nanos kFirstPause = std::chrono::milliseconds(5);
constexpr Nanos kLongestPause = std::chrono::milliseconds(100);

// The default destination (PRINTER and LPDEST are honoured); no network browsing.
Destination defaultDestination() {
  return Destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
}

bool succeeded() {
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Sends a request (which cupsDoRequest consumes) and returns the answer, or null on any failure.
IppMessage ask(ipp_t* request) {
  IppMessage answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (!succeeded()) answer.reset();
  return answer;
}

std::optional<QueueState> queueState(const char* queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const IppMessage answer = ask(request);
  if (!answer) return std::nullopt;
  QueueState state;
  if (ipp_attribute_t* a = ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM)) {
    state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
  }
  if (ipp_attribute_t* a = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    state.accepting = ippGetBoolean(a, 0) != 0;
  }
  if (ipp_attribute_t* a = ippFindAttribute(answer.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(a); ++i) state.reasons.emplace_back(ippGetString(a, i, nullptr));
  }
  return state;
}

// The job's state (IPP_JSTATE_*), or nullopt when the server cannot tell.
std::optional<int> jobState(int job) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  const IppMessage answer = ask(request);
  if (!answer) return std::nullopt;
  ipp_attribute_t* a = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
  if (a == nullptr) return std::nullopt;
  return ippGetInteger(a, 0);
}

// Why a job could not even be created.
int creationFailure() {
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return err::kDeviceTimeout;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return err::kDeviceUnavailable;
    default:
      // A lost connection reads as an internal error: if the destination is gone too, there is no printer.
      return defaultDestination() ? err::kDeviceIoError : err::kDeviceUnavailable;
  }
}

}  // namespace

CupsPrinter::CupsPrinter(Clock& clock, std::string jobTitle, Nanos watchLimit)
    : clock_(clock), jobTitle_(std::move(jobTitle)), watchLimit_(watchLimit) {}

int CupsPrinter::open() {
  const Destination dest = defaultDestination();
  if (!dest) return err::kDeviceUnavailable;
  const std::optional<QueueState> state = queueState(dest->name);
  if (!state) return err::kDeviceIoError;
  return queueErrorNumber(*state, false);
}

int CupsPrinter::submit(std::string_view bytes) {
  const Destination dest = defaultDestination();
  if (!dest) return err::kDeviceUnavailable;
  const std::optional<QueueState> before = queueState(dest->name);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, jobTitle_.c_str(), 0, nullptr);
  if (job == 0) return creationFailure();
  int error = send(dest->name, job, bytes);
  if (error == 0) error = watch(dest->name, job, before ? before->reasons : std::vector<std::string>{});
  if (error != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
  return error;
}

// Always raw: the bytes are code page 437 with CR LF and form feeds, which no text filter may touch.
int CupsPrinter::send(const char* queue, int job, std::string_view bytes) {
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, jobTitle_.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    return err::kDeviceIoError;
  }
  const bool written =
      cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
  if (!written) return err::kDeviceIoError;
  if (finished == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return err::kDeviceTimeout;
  return finished <= IPP_STATUS_OK_EVENTS_COMPLETE ? 0 : err::kDeviceIoError;
}

int CupsPrinter::watch(const char* queue, int job, const std::vector<std::string>& oldReasons) {
  const Nanos deadline = clock_.now() + watchLimit_;
  Nanos pause = kFirstPause;
  for (;;) {
    const std::optional<int> state = jobState(job);
    if (!state) return err::kDeviceIoError;
    if (*state == IPP_JSTATE_COMPLETED) return 0;
    if (*state == IPP_JSTATE_CANCELED || *state == IPP_JSTATE_ABORTED) return err::kDeviceIoError;
    const std::optional<QueueState> queueNow = queueState(queue);
    if (!queueNow) return err::kDeviceIoError;
    if (const int error = queueErrorNumber(*queueNow, *state == IPP_JSTATE_PROCESSING, oldReasons))
      return error;
    const Nanos now = clock_.now();
    if (now >= deadline) return 0;  // still queued on a working printer: it prints in its turn
    clock_.sleepUntil(std::min(now + pause, deadline));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace con
