// The break-key watch on a real pseudo-terminal as standard input: the break key shuts the socket down
// while it is watched, what was typed around it reaches the keyboard whole and in order, and a keyboard
// that is not a raw terminal is never read behind its back.
#include "console/system/break_key_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/system/keyboard.h"
#include "console/system/system_clock.h"

namespace con::term {
namespace {

// A pseudo-terminal put on standard input for the test's length, raw as the programs set it (`signals`
// false) or with Ctrl+C still a signal; the process's own standard input is put back after.
class PtyKeyboard : public ::testing::Test {
 protected:
  void TearDown() override {
    restoreStdin();
    for (int fd : {socket_[0], socket_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // Standard input back as it was, and the terminal closed.
  void restoreStdin() {
    if (savedStdin_ >= 0) {
      ::dup2(savedStdin_, STDIN_FILENO);
      ::close(savedStdin_);
    }
    for (int* fd : {&master_, &slave_, &savedStdin_}) {
      if (*fd >= 0 && fd != &savedStdin_) ::close(*fd);
      *fd = -1;
    }
  }

  void openTerminal(bool signals) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    termios modes{};
    ASSERT_EQ(::tcgetattr(slave_, &modes), 0);
    ::cfmakeraw(&modes);
    if (signals) modes.c_lflag |= ISIG;
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &modes), 0);
    putOnStdin(slave_);
  }

  void putOnStdin(int fd) {
    savedStdin_ = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin_, 0);
    ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
  }

  void openSocket() { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, socket_), 0); }

  void type(const std::string& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Whether the watched end was shut down: the other end then reads the end of the stream.
  bool socketShut(std::chrono::milliseconds within) const {
    pollfd fd{socket_[1], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(within.count())) <= 0) return false;
    char byte = 0;
    return ::recv(socket_[1], &byte, 1, MSG_DONTWAIT) == 0;
  }

  // What the keyboard reads now, and the terminal's input queue to its end.
  static std::string readKeyboard() {
    Keyboard keyboard;
    std::string bytes;
    keyboard.readAvailable(bytes, 4096);
    return bytes;
  }

  int master_ = -1;
  int slave_ = -1;
  int savedStdin_ = -1;
  int socket_[2] = {-1, -1};
};

TEST_F(PtyKeyboard, TheBreakKeyShutsTheSocketAndEveryKeyStaysInOrder) {
  openTerminal(false);
  openSocket();
  {
    BreakKeyWatch watch(socket_[0]);
    ASSERT_TRUE(watch.watching());
    type("ab");
    // Read by the keyboard while the watch runs: they are not read twice.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string early;
    while (early.size() < 2 && std::chrono::steady_clock::now() < until) {
      early += readKeyboard();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(early, "ab");
    EXPECT_FALSE(socketShut(std::chrono::milliseconds(50))) << "keys other than the break key cut nothing";
    type(
        "cd\x03"
        "ef");
    // Generous, so a busy machine cannot fail it.
    EXPECT_TRUE(socketShut(std::chrono::seconds(5)));
  }
  EXPECT_EQ(readKeyboard(),
            "cd\x03"
            "ef");
}

TEST_F(PtyKeyboard, KeysTypedBeforeTheWatchAreSeenAndKeysLeftAsideAreTakenFirst) {
  openTerminal(false);
  openSocket();
  type("x\x03");  // typed just before the wait began
  {
    const BreakKeyWatch watch(socket_[0]);
    EXPECT_TRUE(socketShut(std::chrono::seconds(5)));
  }
  type("yz");
  EXPECT_EQ(readKeyboard(), "x\x03yz");
}

// A keyboard just found empty is not looked at again at once; a break key the watch set aside meanwhile must
// still be seen by the next look, or the run takes the cut-short wait for a failure of its own.
TEST_F(PtyKeyboard, KeysSetAsideMeanwhileAreNeverTakenForAnEmptyKeyboard) {
  openTerminal(false);
  openSocket();
  Keyboard keyboard;
  std::string bytes;
  keyboard.readAvailable(bytes, 4096);
  ASSERT_EQ(bytes, "");
  const Nanos longAgo = std::chrono::hours(1);
  ASSERT_TRUE(keyboard.foundEmptyWithin(monotonicNow(), longAgo));
  {
    const BreakKeyWatch watch(socket_[0]);
    type("\x03");
    ASSERT_TRUE(socketShut(std::chrono::seconds(5)));  // generous, so a busy machine cannot fail it
  }
  EXPECT_FALSE(keyboard.foundEmptyWithin(monotonicNow(), longAgo));
  keyboard.readAvailable(bytes, 4096);
  EXPECT_EQ(bytes, "\x03");
}

TEST_F(PtyKeyboard, NoWatchWhereCtrlCIsNoByte) {
  openSocket();
  struct Case {
    const char* label;
    bool terminal;  // a terminal whose Ctrl+C is a signal; otherwise a pipe
  };
  for (const Case& c : {Case{"a terminal that signals", true}, Case{"a pipe", false}}) {
    SCOPED_TRACE(c.label);
    int pipeFds[2] = {-1, -1};
    if (c.terminal) {
      openTerminal(true);
    } else {
      ASSERT_EQ(::pipe(pipeFds), 0);
      putOnStdin(pipeFds[0]);
      ASSERT_EQ(::write(pipeFds[1], "\x03", 1), 1);
    }
    {
      const BreakKeyWatch watch(socket_[0]);
      EXPECT_FALSE(watch.watching());
    }
    EXPECT_FALSE(socketShut(std::chrono::milliseconds(0)));
    if (!c.terminal) {
      EXPECT_EQ(readKeyboard(), "\x03") << "a recorded break key is left where it stands";
    }
    restoreStdin();
    for (int fd : pipeFds) {
      if (fd >= 0) ::close(fd);
    }
  }
}

}  // namespace
}  // namespace con::term
