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

struct ConnectionClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, ConnectionClose>;

constexpr Nanos kFirstPause = std::chrono::milliseconds(5);
constexpr Nanos kLongestPause = std::chrono::milliseconds(100);
// A server that takes a connection but never answers would otherwise hold each request for a minute.
constexpr int kConnectMilliseconds = 5000;
constexpr double kAnswerSeconds = 5.0;

// A connection to the configured server (CUPS_SERVER, client.conf, or the local socket) whose every wait is
// bounded; null when there is no server to reach.
Connection connectToServer() {
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               kConnectMilliseconds, nullptr));
  if (http) httpSetTimeout(http.get(), kAnswerSeconds, nullptr, nullptr);
  return http;
}

// The default destination (PRINTER and LPDEST are honoured); no network browsing.
Destination defaultDestination(http_t* http) {
  return Destination(cupsGetNamedDest(http, nullptr, nullptr));
}

bool succeeded() {
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Sends a request (which cupsDoRequest consumes) and returns the answer, or null on any failure.
IppMessage ask(http_t* http, ipp_t* request) {
  IppMessage answer(cupsDoRequest(http, request, "/"));
  if (!succeeded()) answer.reset();
  return answer;
}

std::optional<QueueState> queueState(http_t* http, const char* queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const IppMessage answer = ask(http, request);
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
std::optional<int> jobState(http_t* http, int job) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  const IppMessage answer = ask(http, request);
  if (!answer) return std::nullopt;
  ipp_attribute_t* a = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
  if (a == nullptr) return std::nullopt;
  return ippGetInteger(a, 0);
}

// Why a job could not even be created.
int creationFailure(http_t* http) {
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return err::kDeviceTimeout;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return err::kDeviceUnavailable;
    default:
      // A lost connection reads as an internal error: if the destination is gone too, there is no printer.
      return defaultDestination(http) ? err::kDeviceIoError : err::kDeviceUnavailable;
  }
}

// Always raw: the bytes are code page 437 with CR LF and form feeds, which no text filter may touch.
int sendDocument(http_t* http, const char* queue, int job, const std::string& title, std::string_view bytes) {
  if (cupsStartDocument(http, queue, job, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    return err::kDeviceIoError;
  }
  const bool written = cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  const ipp_status_t finished = cupsFinishDocument(http, queue);
  if (!written) return err::kDeviceIoError;
  if (finished == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return err::kDeviceTimeout;
  return finished <= IPP_STATUS_OK_EVENTS_COMPLETE ? 0 : err::kDeviceIoError;
}

// Until the job has printed or failed, or the limit has passed with the queue still working on it.
int watchJob(http_t* http, Clock& clock, Nanos limit, const char* queue, int job,
             const std::vector<std::string>& oldReasons) {
  const Nanos deadline = clock.now() + limit;
  Nanos pause = kFirstPause;
  for (;;) {
    const std::optional<int> state = jobState(http, job);
    if (!state) return err::kDeviceIoError;
    if (*state == IPP_JSTATE_COMPLETED) return 0;
    if (*state == IPP_JSTATE_CANCELED || *state == IPP_JSTATE_ABORTED) return err::kDeviceIoError;
    const std::optional<QueueState> queueNow = queueState(http, queue);
    if (!queueNow) return err::kDeviceIoError;
    const int error = queueErrorNumber(*queueNow, *state == IPP_JSTATE_PROCESSING, oldReasons);
    if (error != 0) return error;
    const Nanos now = clock.now();
    if (now >= deadline) return 0;  // still queued on a working printer: it prints in its turn
    clock.sleepUntil(std::min(now + pause, deadline));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace

CupsPrinter::CupsPrinter(Clock& clock, std::string jobTitle, Nanos watchLimit)
    : clock_(clock), jobTitle_(std::move(jobTitle)), watchLimit_(watchLimit) {}

int CupsPrinter::open() {
  const Connection http = connectToServer();
  if (!http) return err::kDeviceUnavailable;
  const Destination dest = defaultDestination(http.get());
  if (!dest) return err::kDeviceUnavailable;
  const std::optional<QueueState> state = queueState(http.get(), dest->name);
  if (!state) return err::kDeviceIoError;
  return queueErrorNumber(*state, false);
}

int CupsPrinter::submit(std::string_view bytes) {
  const Connection connection = connectToServer();
  if (!connection) return err::kDeviceUnavailable;
  http_t* http = connection.get();
  const Destination dest = defaultDestination(http);
  if (!dest) return err::kDeviceUnavailable;
  const std::optional<QueueState> before = queueState(http, dest->name);
  const int job = cupsCreateJob(http, dest->name, jobTitle_.c_str(), 0, nullptr);
  if (job == 0) return creationFailure(http);
  int error = sendDocument(http, dest->name, job, jobTitle_, bytes);
  if (error == 0) {
    error = watchJob(http, clock_, watchLimit_, dest->name, job,
                     before ? before->reasons : std::vector<std::string>{});
  }
  if (error != 0) cupsCancelJob2(http, dest->name, job, 0);
  return error;
}

}  // namespace con
