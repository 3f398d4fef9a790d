// Printing through the real CUPS library into a private print server whose queue captures each job's bytes;
// run by run_cups_print_test.sh, which starts and stops the server (CUPS_SERVER, PRINT_OUT).
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "console/core/printer.h"
#include "console/system/cups_printer.h"
#include "console/testing/headless_terminal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/printable.h"

// Drives CupsPrinter both directly, through open and submit, and from inside a Console program,
// then judges each test by the files the capturing queue wrote. The fixture notes which jobs exist
// before a test, so newJobs can tell the test's own output from older files. A word in the fault
// file, the CUPS command-line tools, environment variables and signals to the server create the
// failures. These settings outlive a test, so TearDown rebuilds the queue, and tests that expect
// no output wait briefly before looking.
extern char** environ;

namespace con {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// CupsPrinter is never handed this name: the queue is found because TearDown makes it the default,
// or because LPDEST or PRINTER names it.
constexpr const char* kQueue = "capture";

// An unset PRINT_OUT gives an empty path, which SetUp turns into a fatal failure before the folder
// is listed.
fs::path outDir() {
  const char* out = std::getenv("PRINT_OUT");
  return out ? fs::path(out) : fs::path();
}

// Finds the program through PATH, waits for it and returns its exit code, or -1 when it could not
// be started or a signal ended it. The arguments are taken by value because the spawn call wants
// writable char pointers, which point into these strings until the child has ended.
int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The argument array must end in a null pointer; without it the spawn call would read past the
  // vector.
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The stream is a temporary, so the file is closed and its word written out before the function
// returns; a job submitted next finds the new fault.
void setFault(const std::string& word) {
  std::ofstream(outDir() / "fault") << word << '\n';
}

// Every captured job by id.
std::map<int, std::string> capturedJobs() {
  std::map<int, std::string> jobs;
  for (const auto& entry : fs::directory_iterator(outDir())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".prn") continue;
    // Parsing starts after the four characters of "job-" and stops at the dot, so job-12.prn is
    // stored under 12. The map then keeps jobs in numeric order, with 9 before 10, which sorting
    // by file name would not.
    jobs[std::stoi(name.substr(4))] = testsupport::readBytes(entry.path());
  }
  return jobs;
}

// Counts the jobs of all users on all queues of the current server that are not yet finished. A
// failed query gives -1, so an unreachable server does not pass for an empty queue when compared
// with 0.
int activeJobs() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  return count;
}

// Cancelled jobs leave the queue once their backend has been stopped; give that a moment.
int activeJobsAfterSettling() {
  // At most 100 pauses of 20 ms, about 2 s; the loop also stops on -1, and the fresh count
  // returned below then shows the failure.
  for (int i = 0; i < 100 && activeJobs() > 0; ++i) std::this_thread::sleep_for(20ms);
  return activeJobs();
}

using testsupport::printable;

// Each test starts with an enabled default queue and leaves one behind. Tests compare against a
// snapshot of job ids and do not empty the folder, so captures of earlier tests stay there.
class CupsPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(outDir().empty()) << "run through run_cups_print_test.sh";
    before_ = capturedJobs();
  }
  void TearDown() override {
    // An address set with cupsSetServer lives in this process only and would misdirect later
    // library calls; the commands run below are separate processes and do not see it.
    cupsSetServer(nullptr);  // back to CUPS_SERVER
    fs::remove(outDir() / "fault");
    run({"cancel", "-a", kQueue});
    // A fresh queue, so that no state reason of one case lingers into the next.
    run({"lpadmin", "-x", kQueue});
    // The -E after -p enables the new queue and lets it accept jobs, which also undoes a
    // cupsdisable or cupsreject from the test.
    run({"lpadmin", "-p", kQueue, "-E", "-v", "capture:" + outDir().string()});
    run({"lpadmin", "-d", kQueue});
  }
  // What an operator does after loading paper: start the queue again (its old state reasons stay).
  static void restartQueue() {
    fs::remove(outDir() / "fault");
    run({"cancel", "-a", kQueue});
    run({"cupsenable", kQueue});
  }
  // Jobs captured since the test began.
  std::vector<std::string> newJobs() const {
    // Results come in job id order as printable text, so a test can compare whole lists and a
    // mismatch stays readable in the output.
    std::vector<std::string> jobs;
    for (const auto& [id, bytes] : capturedJobs()) {
      if (!before_.count(id)) jobs.push_back(printable(bytes));
    }
    return jobs;
  }

  std::map<int, std::string> before_;
};

// The form feed closes the first job and the end of the program sends the remainder as a second
// one, so two captures are expected.
TEST_F(CupsPrint, PagesArriveByteForByte) {
  testing::HeadlessTerminal terminal;
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  Console console(Devices{terminal, clock, systemFileSystem(), nullptr, &cups}, ProgramInfo{"KAVROLIN"});
  const int status = testing::runProgram(console, [](Console& c) {
    Printer& p = c.printer();
    p.putLine("Homebrew recipe designed on 05-03-2026");
    p.putLine(" ");
    // One character more than the 80-column line holds: the expected text has 80 signs, a line
    // break, then the last sign alone.
    p.putLine(std::string(81, '='));
    // Bytes above 127 would change if anything on the way treated the page as text in some
    // encoding.
    p.putText("\xB0\xB1\xB2\xDB\x80\xFF");
    p.putLine();
    // The text field is 16 wide and the number field 5, so "Pale Malt" gets 7 spaces of padding,
    // then the separating space, then " 6.00".
    p.putUsing("\\              \\ ##.##", {std::string("Pale Malt"), 6.0f}, true);
    p.putText("\f");
    p.putLine("left at the end");
    c.endProgram();
  });
  EXPECT_EQ(status, exit_status::kNormal);
  const std::vector<std::string> want = {
      printable("Homebrew recipe designed on 05-03-2026\r\n \r\n" + std::string(80, '=') + "\r\n=\r\n" +
                "\xB0\xB1\xB2\xDB\x80\xFF\r\nPale Malt         6.00\r\n\f"),
      printable("left at the end\r\n"),
  };
  EXPECT_EQ(newJobs(), want);
  EXPECT_EQ(activeJobs(), 0);
}

// Each case breaks something either before open or between open and submit, since a printer that
// opened well can still fail on the page. An empty openError means that open has to succeed.
TEST_F(CupsPrint, FailuresMapToPrinterErrorsAndLeaveNoJobBehind) {
  struct Case {
    const char* what;
    std::function<void()> before;  // before the first use
    std::function<void()> after;   // after the first use, before the page is submitted
    std::optional<ErrorNumber> openError, submitError;
    std::string reason;  // how the failure of the page is explained
  };
  // These helpers return closures, so the table only describes the faults; nothing happens until
  // the loop calls before or after.
  const auto fault = [](const char* word) { return [word] { setFault(word); }; };
  const auto command = [](std::vector<std::string> args) { return [args] { run(args); }; };
  const auto nothing = [] {};
  const std::string queue = "queue '" + std::string(kQueue) + "'";
  const Case cases[] = {
      {"paper out", nothing, fault("media-empty"), {}, ErrorNumber::kOutOfPaper, queue + " is out of paper"},
      {"printer fault", nothing, fault("fault"), {}, ErrorNumber::kDeviceFault, queue + " reports a fault"},
      {"printer off line", nothing, fault("offline"), {}, ErrorNumber::kDeviceTimeout, queue + " is"},
      {"job aborted", nothing, fault("abort"), {}, ErrorNumber::kDeviceIoError, "job "},
      {"queue rejecting jobs", command({"cupsreject", kQueue}), nothing, ErrorNumber::kDeviceTimeout,
       ErrorNumber::kDeviceTimeout, queue + " is not accepting jobs"},
      {"queue rejecting after first use",
       nothing,
       command({"cupsreject", kQueue}),
       {},
       ErrorNumber::kDeviceTimeout,
       queue + " is not accepting jobs"},
      {"queue stopped", command({"cupsdisable", kQueue}), nothing, ErrorNumber::kDeviceTimeout,
       ErrorNumber::kDeviceTimeout, queue + " is stopped"},
      {"queue stopped after first use",
       nothing,
       command({"cupsdisable", kQueue}),
       {},
       ErrorNumber::kDeviceTimeout,
       queue + " is stopped"},
      {"no server", [] { cupsSetServer("/nonexistent/cups.sock"); }, nothing, ErrorNumber::kDeviceUnavailable,
       ErrorNumber::kDeviceUnavailable, "no print server answers at /nonexistent/cups.sock"},
      {"no server at an address, which keeps its port", [] { cupsSetServer("127.0.0.1:9"); }, nothing,
       ErrorNumber::kDeviceUnavailable, ErrorNumber::kDeviceUnavailable,
       "no print server answers at 127.0.0.1:9"},
      {"PRINTER names no queue on the server", [] { ::setenv("PRINTER", "nosuch", 1); }, nothing,
       ErrorNumber::kDeviceUnavailable, ErrorNumber::kDeviceUnavailable,
       "no queue named 'nosuch' on the print server"},
      {"LPDEST names no queue, before PRINTER",
       [] {
         ::setenv("LPDEST", "gone", 1);
         ::setenv("PRINTER", kQueue, 1);
       },
       nothing, ErrorNumber::kDeviceUnavailable, ErrorNumber::kDeviceUnavailable,
       "no queue named 'gone' on the print server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemClock clock;
    CupsPrinter cups(clock, "KAVROLIN");
    // The printer object already exists here, so the case's server and environment settings have
    // to be picked up by open and submit, not at construction.
    c.before();
    EXPECT_EQ(device::numberOf(cups.open()), c.openError);
    c.after();
    const auto start = std::chrono::steady_clock::now();
    const std::optional<device::Failure> submitted = cups.submit("never printed\r\n\f");
    EXPECT_EQ(device::numberOf(submitted), c.submitError);
    const std::string why = submitted ? submitted->why : "";
    // Only the start of the explanation is compared, so "job " matches whatever number the job
    // got. A submit that wrongly succeeds leaves the text empty and fails here too.
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(took, 10s) << "the job is watched for a bounded time";
    // The server and variables go back first, because the count below must ask the real server,
    // not the unreachable address of a case.
    cupsSetServer(nullptr);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    EXPECT_EQ(activeJobsAfterSettling(), 0);
    // Called by hand to give the next case a fresh queue, and only after the count, since its
    // cancel would hide a job left behind. The snapshot is not renewed, so the final check covers
    // every case.
    TearDown();
  }
  EXPECT_EQ(newJobs(), std::vector<std::string>{});
}

TEST_F(CupsPrint, AServerThatNeverAnswersIsGivenUpOnInBoundedTime) {
  std::ifstream pidFile(outDir().parent_path() / "cupsd.pid");
  pid_t server = 0;
  // A failed read would leave 0, and kill with 0 would stop this test's own process group, so the
  // assertion must be fatal.
  ASSERT_TRUE(pidFile >> server);
  // A stopped process keeps its listening socket, so a client may connect and then wait for a
  // reply; this differs from the cases where no server exists. SIGCONT follows before any check,
  // as TearDown needs the server.
  ASSERT_EQ(::kill(server, SIGSTOP), 0);
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  const auto start = std::chrono::steady_clock::now();
  const std::optional<ErrorNumber> openError = device::numberOf(cups.open());
  const auto took = std::chrono::steady_clock::now() - start;
  ::kill(server, SIGCONT);
  std::printf("a server that never answers: given up on after %.1f s\n",
              std::chrono::duration<double>(took).count());
  EXPECT_EQ(openError, ErrorNumber::kDeviceUnavailable);
  EXPECT_LT(took, 15s);
}

TEST_F(CupsPrint, TheReportNamesTheErrorAndThePageIsNotPrintedTwice) {
  testing::HeadlessTerminal terminal;
  terminal.script({"x"});
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  Console console(Devices{terminal, clock, systemFileSystem(), nullptr, &cups}, ProgramInfo{"KAVROLIN"});
  const int status = testing::runProgram(console, [](Console& c) {
    const ErrorSiteScope site(c, ErrorSite{120, 0x1F00, 0x02A4});
    c.printer().putLine("a page");
    // Set after putLine and before the form feed, because the form feed is what submits the page.
    setFault("media-empty");
    c.printer().putText("\f");
  });
  EXPECT_EQ(status, exit_status::kFatal);
  EXPECT_NE(testing::screenText(RunnerAccess::screen(console))
                .find("Out of paper in line 120 of module KAVROLIN at address 1F00:02A4"),
            std::string::npos)
      << testing::screenText(RunnerAccess::screen(console));
  // Paper loaded and the printer started again: nothing of the failed page comes out.
  restartQueue();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(newJobs(), std::vector<std::string>{});
}

// Ctrl+C while a slow printer still works on the page: the job is cancelled at once instead of being watched
// to the end, and the run ends with the break.
TEST_F(CupsPrint, TheBreakKeyDuringTheWatchCancelsTheJob) {
  testing::HeadlessTerminal terminal;
  terminal.script({"x"});
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  Console console(Devices{terminal, clock, systemFileSystem(), nullptr, &cups},
                  ProgramInfo{"KAVROLIN", true});
  std::chrono::steady_clock::duration took{};
  const int status = testing::runProgram(console, [&](Console& c) {
    c.printer().putLine("a page");
    setFault("slow");
    terminal.typeAhead({"C-c"});  // pressed once the page is on its way
    const auto start = std::chrono::steady_clock::now();
    c.printer().putText("\f");
    took = std::chrono::steady_clock::now() - start;
    c.step();
  });
  EXPECT_EQ(status, exit_status::kBreak);
  EXPECT_LT(took, 1s) << "the watch lasts 2 s when nothing ends it";
  EXPECT_EQ(activeJobsAfterSettling(), 0);
  // With the slow fault lifted, a job that had escaped the cancel could finish during the pause
  // and show up in the check.
  fs::remove(outDir() / "fault");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(newJobs(), std::vector<std::string>{});
}

// The server goes away while it works on the job: no client can stop a restarted server from printing what
// it kept, so the failure says that the job may still print, and once the server is back it does.
TEST_F(CupsPrint, AServerThatGoesAwayDuringTheWatchNamesTheJobThatMayStillPrint) {
  const char* server = std::getenv("PRINT_SERVER");
  ASSERT_NE(server, nullptr) << "run through run_cups_print_test.sh";
  const std::string dir = outDir().parent_path().string();
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  setFault("slow");
  // submit blocks while it watches the job, so the halt has to come from a second thread, timed to
  // fall inside the 2 s watch.
  std::thread halt([&] {
    std::this_thread::sleep_for(500ms);  // the job is on the queue and being watched
    run({server, "halt", dir});
  });
  const std::optional<device::Failure> failure = cups.submit("kept by the server\r\n\f");
  // The join comes before the fatal assertion: leaving the test with a joinable thread would
  // terminate the whole process.
  halt.join();
  ASSERT_EQ(device::numberOf(failure), ErrorNumber::kDeviceIoError);
  EXPECT_NE(failure->why.find("may still print when it is back"), std::string::npos) << failure->why;
  EXPECT_EQ(failure->why.rfind("job ", 0), 0u) << failure->why;

  // Removed before the launch so that the kept job is not slowed again; the loop below then allows
  // it 200 waits of 50 ms, about 10 s.
  fs::remove(outDir() / "fault");
  ASSERT_EQ(run({server, "launch", dir}), 0);
  std::vector<std::string> printed;
  for (int i = 0; i < 200 && printed.empty(); ++i) {
    std::this_thread::sleep_for(50ms);
    printed = newJobs();
  }
  EXPECT_EQ(printed, std::vector<std::string>{printable("kept by the server\r\n\f")});
}

// The same printer object is used for both jobs while the queue still carries its old state
// reasons, so the second result must not be blamed on the first job's paper-out.
TEST_F(CupsPrint, AClearedFaultDoesNotSpoilTheNextJob) {
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  setFault("media-empty");
  EXPECT_EQ(device::numberOf(cups.submit("first\f")), ErrorNumber::kOutOfPaper);
  restartQueue();
  EXPECT_EQ(cups.open(), std::nullopt);
  EXPECT_EQ(cups.submit("second\f"), std::nullopt);
  EXPECT_EQ(newJobs(), std::vector<std::string>{printable("second\f")});
}

// Prints timings without setting a limit on them; only success and the count of nine jobs are
// checked.
TEST_F(CupsPrint, TimeToPrintAPage) {
  SystemClock clock;
  CupsPrinter cups(clock, "KAVROLIN");
  ASSERT_EQ(cups.open(), std::nullopt);
  std::vector<double> ms;
  const std::string page = std::string(2000, 'r') + "\r\n\f";
  for (int i = 0; i < 9; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(cups.submit(page), std::nullopt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  // With nine sorted samples, index 4 is the median, with four on either side.
  std::printf("submit and watch one page: median %.1f ms (min %.1f, max %.1f)\n", ms[4], ms[0], ms[8]);
  EXPECT_EQ(newJobs().size(), 9u);
}

}  // namespace
}  // namespace con
