// The start's question to the terminal about its default background, through the real formulator on a
// pseudo-terminal of the test's own that answers as a terminal would (tmux with no client attached answers
// only the device attributes, so the tmux suite never sees a black answer).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

constexpr const char* kBackgroundQuestion = "\x1b]11;?";
constexpr const char* kAttributesAnswer = "\x1b[?62;22c";
constexpr const char* kVolumeQuestion = "0 to quit)";

struct Answer {
  const char* name;
  const char* background;  // the OSC 11 answer, or nullptr for a terminal that answers only attributes
  bool answersAtAll = true;
};

struct StartRun {
  bool asked = false;
  std::string screen;  // what the program drew until it left its screen
  int status = -1;
};

// Runs the formulator under tmux-256color (no `bce`) in `folder`; answers the start's questions with
// `answer`, typing `early` before the answer goes back, then quits at the first question.
StartRun runAnswered(const ScratchFolder& folder, const Answer& answer, const std::string& early) {
  int master = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::setenv("TERM", "tmux-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
    const std::string binary = formulatorBinary().string();
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  StartRun run;
  std::string out;
  bool quit = !early.empty();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd in{master, POLLIN, 0};
    if (::poll(&in, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended and closed the terminal
      out.append(buffer, static_cast<std::size_t>(n));
    }
    const auto write = [&](const std::string& bytes) {
      [[maybe_unused]] const ssize_t n = ::write(master, bytes.data(), bytes.size());
    };
    if (!run.asked && out.find(kBackgroundQuestion) != std::string::npos) {
      run.asked = true;
      write(early);
      if (answer.background != nullptr) write(std::string("\x1b]11;") + answer.background + "\x1b\\");
      if (answer.answersAtAll) write(kAttributesAnswer);
    }
    if (!quit && out.find(kVolumeQuestion) != std::string::npos) {
      quit = true;
      write("0\r");
    }
  }
  ::kill(pid, SIGKILL);  // only if it is still running
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(master);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The copy of the last screen left on the shell's screen draws every colour itself; only the program's
  // own screen is of interest.
  run.screen = out.substr(0, out.find("\x1b[?1049l"));
  return run;
}

constexpr const char* kPcBlackAsColour = "48;5;16";

TEST(BackgroundQuestion, BlackDefaultLetsClearsPaintBlackAndOtherAnswersChangeNothing) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  const StartRun black = runAnswered(folder, {"black", "rgb:0000/0000/0000"}, "");
  ASSERT_TRUE(black.asked) << black.screen;
  EXPECT_EQ(black.status, 0);
  EXPECT_NE(black.screen.find(kVolumeQuestion), std::string::npos) << black.screen;
  EXPECT_EQ(black.screen.find(kPcBlackAsColour), std::string::npos) << black.screen;

  for (const Answer& other :
       {Answer{"white", "rgb:ffff/ffff/ffff"}, Answer{"near black", "rgb:0000/0000/0101"},
        Answer{"attributes only", nullptr}, Answer{"nothing", nullptr, false}}) {
    SCOPED_TRACE(other.name);
    const StartRun run = runAnswered(folder, other, "");
    ASSERT_TRUE(run.asked);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.screen.find(kVolumeQuestion), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(kPcBlackAsColour), std::string::npos) << run.screen;
    EXPECT_LT(black.screen.size(), run.screen.size());
  }
}

// Keys typed while the start waits for the answers are the program's, in order; the answers are never keys.
TEST(BackgroundQuestion, KeysTypedBeforeTheAnswerAreKeptAndTheAnswerIsNotTyped) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  for (const Answer& answer :
       {Answer{"black", "rgb:0000/0000/0000"}, Answer{"white", "rgb:ffff/ffff/ffff"}}) {
    SCOPED_TRACE(answer.name);
    // "1" then a rub-out then "0": the volume answered 0, so the run ends at once with nothing designed.
    const StartRun run = runAnswered(folder, answer,
                                     "1\x7f"
                                     "0\r");
    ASSERT_TRUE(run.asked);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen.find("rgb:"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("62;22"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("Enter name of beer"), std::string::npos) << run.screen;
  }
}

}  // namespace
}  // namespace e2e
