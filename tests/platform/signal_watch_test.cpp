// The signal watch on the real process: every signal it takes is taken while it lives, and the handler that
// was there before is back once it ends. Run in a forked child, so this process keeps its own handlers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "console/system/signals.h"

namespace con::term {
namespace {

struct Row {
  int sig;
  std::string name;
};

// Every signal the watch takes: those it turns into a flag, the real-time ones, the crash signals it
// restores the terminal on, and SIGXFSZ, which it ignores.
std::vector<Row> watchedSignals() {
  std::vector<Row> rows = {
      {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},       {SIGWINCH, "SIGWINCH"},
      {SIGTSTP, "SIGTSTP"},     {SIGCONT, "SIGCONT"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},
      {SIGALRM, "SIGALRM"},     {SIGPIPE, "SIGPIPE"}, {SIGIO, "SIGIO"},         {SIGPROF, "SIGPROF"},
      {SIGVTALRM, "SIGVTALRM"}, {SIGPWR, "SIGPWR"},   {SIGSTKFLT, "SIGSTKFLT"}, {SIGSEGV, "SIGSEGV"},
      {SIGBUS, "SIGBUS"},       {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},       {SIGABRT, "SIGABRT"},
      {SIGQUIT, "SIGQUIT"},     {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},       {SIGXCPU, "SIGXCPU"},
      {SIGXFSZ, "SIGXFSZ"},
  };
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    rows.push_back({sig, "SIGRTMIN+" + std::to_string(sig - SIGRTMIN)});
  return rows;
}

// The handler a row starts with: one of the process's own, with flags and a mask of its own, so a handler
// that is merely alike (the default, or the watch's) cannot pass for it. Should the child crash, the crash
// still ends it.
void earlierHandler(int sig) {
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}
void earlierTerminate() {
  std::_Exit(99);
}

struct sigaction earlierAction() {
  struct sigaction action {};
  action.sa_handler = earlierHandler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGUSR2);
  action.sa_flags = SA_RESTART | SA_NODEFER;
  return action;
}

struct sigaction current(int sig) {
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now;
}

bool isEarlier(const struct sigaction& action) {
  return action.sa_handler == earlierHandler &&
         (action.sa_flags & (SA_RESTART | SA_NODEFER | SA_SIGINFO)) == (SA_RESTART | SA_NODEFER) &&
         sigismember(&action.sa_mask, SIGUSR2) == 1;
}

// Runs `body` in a child and returns what it reported: empty when all was well.
std::string inChild(std::string (*body)()) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const std::string text = body();
    [[maybe_unused]] const ssize_t n = ::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    text += "the child ended with status " + std::to_string(status);
  return text;
}

std::string watchAndEnd() {
  const std::vector<Row> rows = watchedSignals();
  const struct sigaction earlier = earlierAction();
  for (const Row& row : rows) ::sigaction(row.sig, &earlier, nullptr);
  std::set_terminate(earlierTerminate);
  std::string report;
  {
    const SignalWatch watch(true);
    for (const Row& row : rows) {
      if (isEarlier(current(row.sig))) report += row.name + ": not taken by the watch\n";
    }
  }
  for (const Row& row : rows) {
    if (!isEarlier(current(row.sig))) report += row.name + ": not put back when the watch ended\n";
  }
  if (std::get_terminate() != earlierTerminate)
    report += "std::terminate: not put back when the watch ended\n";
  return report;
}

TEST(SignalWatch, EveryHandlerItReplacesIsPutBackWhenItEnds) {
  EXPECT_EQ(inChild(watchAndEnd), "");
}

}  // namespace
}  // namespace con::term
