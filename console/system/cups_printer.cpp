// The CUPS printer backend: default destination, raw jobs, the job and queue states mapped to printer errors.
#include "console/system/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "console/core/runtime_error.h"
#include "console/system/break_key_watch.h"
#include "console/system/library_calls.h"
#include "console/system/signals.h"

namespace con {

// Every library call this backend makes. The headers give the types; the addresses come from the library
// once it is loaded.
#define CUPS_PRINTER_CALLS(X) \
  X(cupsCancelJob2)           \
  X(cupsCreateJob)            \
  X(cupsDoRequest)            \
  X(cupsEncryption)           \
  X(cupsFinishDocument)       \
  X(cupsFreeDests)            \
  X(cupsGetNamedDest)         \
  X(cupsLastError)            \
  X(cupsLastErrorString)      \
  X(cupsServer)               \
  X(cupsStartDocument)        \
  X(cupsWriteRequestData)     \
  X(httpAssembleURI)          \
  X(httpClose)                \
  X(httpConnect2)             \
  X(httpGetFd)                \
  X(httpSetTimeout)           \
  X(ippAddString)             \
  X(ippAddStrings)            \
  X(ippDelete)                \
  X(ippFindAttribute)         \
  X(ippGetBoolean)            \
  X(ippGetCount)              \
  X(ippGetInteger)            \
  X(ippGetString)             \
  X(ippNewRequest)            \
  X(ippPort)

struct CupsCalls {
// A member declaration, where the argument cannot be put in parentheses.
#define CUPS_PRINTER_DECLARE(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  CUPS_PRINTER_CALLS(CUPS_PRINTER_DECLARE)
#undef CUPS_PRINTER_DECLARE

  template <typename Bind>
  void bindEach(Bind&& bind) {
#define CUPS_PRINTER_BIND(name) bind(#name, name);
    CUPS_PRINTER_CALLS(CUPS_PRINTER_BIND)
#undef CUPS_PRINTER_BIND
  }
};

namespace {

using device::Failure;

// How the watch of a job ended: printed or left to print in its turn (no failure), failed, or given up
// because the program is ending (no failure to report, but the job is cancelled).
struct WatchEnd {
  std::optional<Failure> failure;
  bool ending = false;
};

struct DestinationFree {
  decltype(&::cupsFreeDests) freeDests;
  void operator()(cups_dest_t* dest) const { freeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationFree>;

using IppMessage = std::unique_ptr<ipp_t, decltype(&::ippDelete)>;
using Connection = std::unique_ptr<http_t, decltype(&::httpClose)>;

constexpr Nanos kFirstPause = std::chrono::milliseconds(5);
constexpr Nanos kLongestPause = std::chrono::milliseconds(100);
// A server that takes a connection but never answers would otherwise hold each request for a minute.
constexpr int kConnectMilliseconds = 5000;
// The whole of one exchange with the server (opening the printer, or a job from its creation to the end of
// its watch) must be over within this, however the server paces its answers.
constexpr Nanos kExchangeLimit = std::chrono::seconds(5);
// Every wait inside the library comes back this often, so an ending is seen at once.
constexpr double kWaitSliceSeconds = 0.02;
constexpr Nanos kCancelLimit = std::chrono::seconds(1);

// One exchange with the server. The library calls `keepWaiting` whenever a wait of its own has lasted a
// slice; it gives up as soon as the program is ending or the exchange is past its deadline.
struct Exchange {
  Clock& clock;
  Nanos deadline;
  std::function<bool()> ending;
  bool ended = false;     // the program is ending: nothing more is waited for
  bool timedOut = false;  // the deadline passed with the server still not done

  bool over() const { return ended || timedOut; }
};

int keepWaiting(http_t*, void* data) {
  Exchange& exchange = *static_cast<Exchange*>(data);
  if (exchange.over()) return 0;
  try {
    exchange.ended = exchange.ending && exchange.ending();
  } catch (...) {
    exchange.ended = true;  // nothing may be thrown through the library
  }
  if (!exchange.ended && exchange.clock.now() >= exchange.deadline) exchange.timedOut = true;
  return exchange.over() ? 0 : 1;
}

// A connection to the configured server (CUPS_SERVER, client.conf, or the local socket) whose every wait
// comes back to `exchange`; null when there is no server to reach.
Connection connectToServer(const CupsCalls& c, Exchange& exchange) {
  Connection http(c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                                 kConnectMilliseconds, nullptr),
                  c.httpClose);
  if (http) c.httpSetTimeout(http.get(), kWaitSliceSeconds, keepWaiting, &exchange);
  return http;
}

// While it lives, a signal that ends the program shuts the connection down: the library has a fixed wait of
// its own (for a "100 Continue") that its timeout does not reach and a signal does not cut short. Where the
// break key ends the program, a watch of the keyboard shuts it down on that key too.
class EndingCutsConnection {
 public:
  EndingCutsConnection(const CupsCalls& c, http_t* http, bool breakKeyCuts) {
    const int fd = http ? c.httpGetFd(http) : -1;
    term::setEndingSocket(fd);
    if (breakKeyCuts) breakKey_.emplace(fd);
  }
  ~EndingCutsConnection() {
    breakKey_.reset();
    term::setEndingSocket(-1);
  }
  EndingCutsConnection(const EndingCutsConnection&) = delete;
  EndingCutsConnection& operator=(const EndingCutsConnection&) = delete;

 private:
  std::optional<term::BreakKeyWatch> breakKey_;
};

// The server as the user named it: a local socket's path, or the host with its port.
std::string serverText(const CupsCalls& c) {
  std::string server = c.cupsServer();
  if (server.starts_with('/')) return server;
  const std::string host = server.find(':') != std::string::npos ? "[" + server + "]" : server;
  return host + ":" + std::to_string(c.ippPort());
}

// Why an exchange was cut short, when it was: the program ending (nothing the user needs to read), or a
// server too slow to finish in time. A step that failed without waiting may still have been cut short by an
// ending (the connection shut down under it), so the ending is asked once more.
std::optional<Failure> cutShort(const CupsCalls& c, Exchange& exchange) {
  if (!exchange.over() && exchange.ending) exchange.ended = exchange.ending();
  if (exchange.ended)
    return Failure{ErrorNumber::kDeviceUnavailable, "printing stopped: the program is ending"};
  if (exchange.timedOut) {
    return Failure{ErrorNumber::kDeviceUnavailable,
                   "the print server at " + serverText(c) + " did not answer in time"};
  }
  return std::nullopt;
}

// The default destination (PRINTER and LPDEST are honoured); no network browsing.
Destination defaultDestination(const CupsCalls& c, http_t* http) {
  return Destination(c.cupsGetNamedDest(http, nullptr, nullptr), DestinationFree{c.cupsFreeDests});
}

bool succeeded(const CupsCalls& c) {
  return c.cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Sends a request (which cupsDoRequest consumes) and returns the answer, or null on any failure.
IppMessage ask(const CupsCalls& c, http_t* http, ipp_t* request) {
  IppMessage answer(c.cupsDoRequest(http, request, "/"), c.ippDelete);
  if (!succeeded(c)) answer.reset();
  return answer;
}

std::optional<QueueState> queueState(const CupsCalls& c, http_t* http, const char* queue) {
  char uri[HTTP_MAX_URI];
  const std::string resource = std::string("/printers/") + queue;
  c.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, resource.c_str());
  ipp_t* request = c.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const IppMessage answer = ask(c, http, request);
  if (!answer) return std::nullopt;
  QueueState state;
  if (ipp_attribute_t* a = c.ippFindAttribute(answer.get(), "printer-state", IPP_TAG_ENUM)) {
    state.stopped = c.ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
  }
  if (ipp_attribute_t* a = c.ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    state.accepting = c.ippGetBoolean(a, 0) != 0;
  }
  if (ipp_attribute_t* a = c.ippFindAttribute(answer.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < c.ippGetCount(a); ++i) state.reasons.emplace_back(c.ippGetString(a, i, nullptr));
  }
  return state;
}

// The job's state (IPP_JSTATE_*), or nullopt when the server cannot tell.
std::optional<int> jobState(const CupsCalls& c, http_t* http, int job) {
  char uri[HTTP_MAX_URI];
  const std::string resource = "/jobs/" + std::to_string(job);
  c.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, resource.c_str());
  ipp_t* request = c.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  const IppMessage answer = ask(c, http, request);
  if (!answer) return std::nullopt;
  ipp_attribute_t* a = c.ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
  if (a == nullptr) return std::nullopt;
  return c.ippGetInteger(a, 0);
}

std::string queueText(const char* queue) {
  return "queue '" + std::string(queue) + "'";
}

// What a queue's state that stops printing means, for the reason of its error.
Failure queueFailure(const char* queue, const QueueState& state, ErrorNumber number) {
  std::string reasons;
  for (const std::string& r : state.reasons) {
    if (r != "none") reasons += (reasons.empty() ? " (" : ", ") + r;
  }
  if (!reasons.empty()) reasons += ")";
  switch (number) {
    case ErrorNumber::kOutOfPaper:
      return {number, queueText(queue) + " is out of paper" + reasons};
    case ErrorNumber::kDeviceFault:
      return {number, queueText(queue) + " reports a fault" + reasons};
    default:
      if (!state.accepting) return {number, queueText(queue) + " is not accepting jobs"};
      if (state.stopped) return {number, queueText(queue) + " is stopped" + reasons};
      return {number, queueText(queue) + " is not ready" + reasons};
  }
}

Failure unanswered(const CupsCalls& c, const char* queue) {
  return {ErrorNumber::kDeviceIoError, queueText(queue) + ": " + c.cupsLastErrorString()};
}

// Why a job could not even be created.
Failure creationFailure(const CupsCalls& c, http_t* http, const char* queue) {
  switch (c.cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return {ErrorNumber::kDeviceTimeout, queueText(queue) + " is not accepting jobs"};
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return {ErrorNumber::kDeviceUnavailable, queueText(queue) + ": " + c.cupsLastErrorString()};
    default: {
      // A lost connection reads as an internal error: if the destination is gone too, there is no printer.
      Failure failure = unanswered(c, queue);
      if (!defaultDestination(c, http)) failure.number = ErrorNumber::kDeviceUnavailable;
      return failure;
    }
  }
}

// Always raw: the bytes are code page 437 with CR LF and form feeds, which no text filter may touch.
std::optional<Failure> sendDocument(const CupsCalls& c, http_t* http, const char* queue, int job,
                                    const std::string& title, std::string_view bytes) {
  if (c.cupsStartDocument(http, queue, job, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    return unanswered(c, queue);
  }
  const bool written = c.cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  const ipp_status_t finished = c.cupsFinishDocument(http, queue);
  if (!written)
    return Failure{ErrorNumber::kDeviceIoError, queueText(queue) + ": the job's data could not be sent"};
  if (finished == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) {
    return Failure{ErrorNumber::kDeviceTimeout, queueText(queue) + " is not accepting jobs"};
  }
  if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) return unanswered(c, queue);
  return std::nullopt;
}

// The server stopped answering after it took the job: nothing can cancel it now, and a server that comes back
// prints what it kept, so say so rather than let the user print the page twice.
Failure lostWithJob(const char* queue, int job) {
  return {ErrorNumber::kDeviceIoError,
          "job " + std::to_string(job) + " on " + queueText(queue) +
              ": the print server stopped answering; the job may still print when it is back"};
}

// Until the job has printed or failed, or the limit has passed with the queue still working on it, or the
// program is ending.
WatchEnd watchJob(const CupsCalls& c, http_t* http, Clock& clock, Nanos limit, const char* queue, int job,
                  const std::vector<std::string>& oldReasons, const std::function<bool()>& ending) {
  const Nanos deadline = clock.now() + limit;
  Nanos pause = kFirstPause;
  for (;;) {
    const std::optional<int> state = jobState(c, http, job);
    if (!state) return {lostWithJob(queue, job)};
    if (*state == IPP_JSTATE_COMPLETED) return {};
    if (*state == IPP_JSTATE_CANCELED || *state == IPP_JSTATE_ABORTED) {
      return {Failure{ErrorNumber::kDeviceIoError,
                      "job " + std::to_string(job) + " on " + queueText(queue) + " was " +
                          (*state == IPP_JSTATE_CANCELED ? "cancelled" : "aborted")}};
    }
    const std::optional<QueueState> queueNow = queueState(c, http, queue);
    if (!queueNow) return {lostWithJob(queue, job)};
    const std::optional<ErrorNumber> error =
        queueErrorNumber(*queueNow, *state == IPP_JSTATE_PROCESSING, oldReasons);
    if (error) return {queueFailure(queue, *queueNow, *error)};
    const Nanos now = clock.now();
    if (now >= deadline) return {};  // still queued on a working printer: it prints in its turn
    if (ending()) return {std::nullopt, true};
    clock.sleepUntil(std::min(now + pause, deadline));
    pause = std::min(pause * 2, kLongestPause);
  }
}

constexpr const char* kNoDestination = "no default destination (set one with lpoptions -d, or PRINTER)";

// The queue the environment names, as the library picks it: LPDEST, else PRINTER unless it is "lp" (the
// old default name, which the library passes over).
std::optional<std::string> queueFromEnvironment() {
  if (const char* named = std::getenv("LPDEST"); named != nullptr && *named != '\0') return named;
  if (const char* named = std::getenv("PRINTER");
      named != nullptr && *named != '\0' && std::string(named) != "lp") {
    return named;
  }
  return std::nullopt;
}

// No destination: the queue the environment names is not on the server, or there is no default at all.
Failure noDestination() {
  if (const std::optional<std::string> queue = queueFromEnvironment()) {
    return {ErrorNumber::kDeviceUnavailable, "no queue named '" + *queue + "' on the print server"};
  }
  return {ErrorNumber::kDeviceUnavailable, kNoDestination};
}

std::string noServer(const CupsCalls& c) {
  return "no print server answers at " + serverText(c);
}

}  // namespace

CupsPrinter::CupsPrinter(Clock& clock, std::string jobTitle, Nanos watchLimit, std::string library)
    : clock_(clock), jobTitle_(std::move(jobTitle)), watchLimit_(watchLimit), library_(std::move(library)) {}

CupsPrinter::~CupsPrinter() = default;

const CupsCalls* CupsPrinter::calls() {
  if (!loadTried_) {
    loadTried_ = true;
    calls_ = loadLibraryCalls<CupsCalls>(library_, &notLoaded_);
  }
  return calls_.get();
}

device::Failure CupsPrinter::notLoaded() const {
  return {ErrorNumber::kDeviceUnavailable,
          "the printing library " + library_ + " cannot be loaded: " + notLoaded_};
}

std::optional<Failure> CupsPrinter::open() {
  const CupsCalls* c = calls();
  if (c == nullptr) return notLoaded();
  Exchange exchange{clock_, clock_.now() + kExchangeLimit, [this] { return endingRequested(); }};
  const Connection http = connectToServer(*c, exchange);
  if (!http) return Failure{ErrorNumber::kDeviceUnavailable, noServer(*c)};
  const EndingCutsConnection cuttable(*c, http.get(), breakKeyEnds());
  const Destination dest = defaultDestination(*c, http.get());
  if (std::optional<Failure> cut = cutShort(*c, exchange)) return cut;
  if (!dest) return noDestination();
  const std::optional<QueueState> state = queueState(*c, http.get(), dest->name);
  if (std::optional<Failure> cut = cutShort(*c, exchange)) return cut;
  if (!state) return unanswered(*c, dest->name);
  const std::optional<ErrorNumber> error = queueErrorNumber(*state, false);
  if (!error) return std::nullopt;
  return queueFailure(dest->name, *state, *error);
}

std::optional<Failure> CupsPrinter::submit(std::string_view bytes) {
  const CupsCalls* c = calls();
  if (c == nullptr) return notLoaded();
  Exchange exchange{clock_, clock_.now() + kExchangeLimit + watchLimit_,
                    [this] { return endingRequested(); }};
  const Connection connection = connectToServer(*c, exchange);
  if (!connection) return Failure{ErrorNumber::kDeviceUnavailable, noServer(*c)};
  http_t* http = connection.get();
  const EndingCutsConnection cuttable(*c, http, breakKeyEnds());
  const Destination dest = defaultDestination(*c, http);
  // Nothing is reported when the program is ending: its ending is what the user sees.
  std::optional<Failure> cut = cutShort(*c, exchange);
  if (exchange.ended) return std::nullopt;
  if (cut) return cut;
  if (!dest) return noDestination();
  const std::optional<QueueState> before = queueState(*c, http, dest->name);
  const int job = exchange.over() ? 0 : c->cupsCreateJob(http, dest->name, jobTitle_.c_str(), 0, nullptr);
  cut = cutShort(*c, exchange);
  if (exchange.ended) return std::nullopt;
  if (cut) return cut;
  if (job == 0) return creationFailure(*c, http, dest->name);
  WatchEnd end{sendDocument(*c, http, dest->name, job, jobTitle_, bytes)};
  if (!end.failure) {
    end = watchJob(*c, http, clock_, watchLimit_, dest->name, job,
                   before ? before->reasons : std::vector<std::string>{},
                   [this, &exchange] { return exchange.over() || endingRequested(); });
  }
  cut = cutShort(*c, exchange);
  if (exchange.ended) end = {std::nullopt, true};
  if (exchange.timedOut) end = {cut, false};
  if (!end.failure && !end.ending) return std::nullopt;
  // The cancel is an exchange of its own: a short one, so a job the server took does not print after a
  // failure, while an ending still waits for nothing.
  exchange.timedOut = false;
  exchange.deadline = clock_.now() + kCancelLimit;
  c->cupsCancelJob2(http, dest->name, job, 0);
  return end.failure;  // nothing when the program is ending: the cancelled job is no error
}

}  // namespace con
