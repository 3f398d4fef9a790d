// SIGTERM and SIGHUP at a list screen, at a question and during a tune (silent, and on a sound device that
// blocks), and every other signal whose default ends a process at a list screen: each program ends with the
// signal's status, the terminal reads back sane, and the report file keeps every section finished before the
// signal. A print server that never finishes its answer, and a terminal nobody reads, filled by a storm of
// size changes: the signal still ends the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/formulator_walk.h"
#include "tests/e2e/stalling_server.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using testsupport::readBytes;

// The program the shell runs in the foreground: the shell's only child.
int childOf(int shell) {
  std::istringstream children(
      readBytes("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children"));
  int pid = 0;
  children >> pid;
  return pid;
}

bool hasSetting(const std::string& stty, const std::string& name) {
  std::istringstream words(stty);
  std::string word;
  while (words >> word) {
    if (word == name || word == name + ";") return true;
  }
  return false;
}

// A sound device that blocks as a card does, only slower: ALSA's "default" goes through its file plugin into
// a FIFO of one page, read a page every quarter second, about a sixth of the rate a tune plays at. The
// guide's title tune then takes more than five seconds to play out; the program writes to the device and
// waits for it from its first tune on.
class SlowSoundDevice {
 public:
  explicit SlowSoundDevice(const fs::path& folder)
      : fifo_(folder / "sound.fifo"), config_(folder / "asound.conf") {
    fs::remove(fifo_);
    if (::mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + fifo_.string());
    // Opened for reading first, so the program's open for writing does not wait for a reader.
    fd_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 || ::fcntl(fd_, F_SETPIPE_SZ, kPage) < 0) throw std::runtime_error("open " + fifo_.string());
    testsupport::writeBytes(config_, "pcm.!default { type file; slave { pcm { type null } }; file \"" +
                                         fifo_.string() + "\"; format \"raw\" }\n");
    reader_ = std::thread([this] {
      char page[kPage];
      while (!stop_) {
        [[maybe_unused]] const ssize_t n = ::read(fd_, page, sizeof page);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
    });
  }
  ~SlowSoundDevice() {
    stop_ = true;
    reader_.join();
    ::close(fd_);
  }
  SlowSoundDevice(const SlowSoundDevice&) = delete;
  SlowSoundDevice& operator=(const SlowSoundDevice&) = delete;

  std::string environment() const { return "ALSA_CONFIG_PATH=" + config_.string(); }

 private:
  static constexpr int kPage = 4096;
  fs::path fifo_;
  fs::path config_;
  int fd_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

struct Moment {
  const char* label;
  bool formulator;
  std::vector<KeyStep> steps;
  const char* untilText;   // the screen to signal at
  bool reportWritten;      // the grain section is finished by then
  bool slowSound = false;  // tunes play on a SlowSoundDevice, not in silence
  // ALSA_CONFIG_PATH, when the sound library is pointed at a file it must not read: an absolute path, or a
  // FIFO of that name made in the folder.
  const char* soundConfiguration = nullptr;
  bool fifo = false;
};

const std::vector<Moment> kMoments = {
    {"a list screen",
     true,
     {{"How many gallons", {"5", "Enter"}},
      {"Enter name of beer", {"B", "e", "e", "r", "Enter"}},
      {"INGREDIENT", {"Escape"}},
      {"press any key to continue", {"x"}}},
     "hop varieties are available for boiling",
     true},
    {"a question", true, {}, "How many gallons of wort will you make", false},
    {"a tune", false, {}, "The Tunvale", false},
    {"a tune on a sound device", false, {}, "The Tunvale", false, true},
    {"a tune with an endless sound configuration", false, {}, "The Tunvale", false, false, "/dev/zero"},
    {"a tune with a FIFO for the sound configuration",
     false,
     {},
     "The Tunvale",
     false,
     false,
     "asound.fifo",
     true},
};

class SignalFaults : public EndToEnd {};

TEST_F(SignalFaults, EndCleanlyKeepingTheTerminalAndTheReport) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash to read the terminal's settings after the end";
  struct Signal {
    int number;
    const char* status;
    bool atEveryMoment;  // otherwise at the list screen alone
  };
  const Signal signals[] = {{SIGTERM, "143", true},        {SIGHUP, "129", true},   {SIGUSR1, "138", false},
                            {SIGUSR2, "140", false},       {SIGALRM, "142", false}, {SIGPIPE, "141", false},
                            {SIGRTMIN + 1, nullptr, false}};
  for (const Moment& moment : kMoments) {
    for (const Signal sig : signals) {
      if (!sig.atEveryMoment && &moment != &kMoments[0]) continue;
      const std::string status = sig.status ? sig.status : std::to_string(128 + sig.number);
      SCOPED_TRACE(std::string(moment.label) + ", signal " + std::to_string(sig.number));
      for (const char* name : {"shell.pid", "status.txt", "stty.txt", "recipe.prn"})
        fs::remove(folder.path() / name);
      std::optional<SlowSoundDevice> sound;
      TmuxSession::Options options;
      if (moment.slowSound) options.environment.push_back(sound.emplace(folder.path()).environment());
      if (moment.soundConfiguration) {
        fs::path configuration = moment.soundConfiguration;
        if (moment.fifo) {
          configuration = folder.path() / configuration;
          fs::remove(configuration);
          ASSERT_EQ(::mkfifo(configuration.c_str(), 0600), 0);
        }
        options.environment.push_back("ALSA_CONFIG_PATH=" + configuration.string());
      }
      TmuxSession session;
      session.startShell(folder.path(), options);
      session.waitForText("$");
      const fs::path binary = moment.formulator ? formulatorBinary() : guideBinary();
      // One command line, so the shell does not touch the terminal between the program's end and stty.
      session.type("echo $$ > shell.pid; " + binary.string() + "; echo $? > status.txt; stty -a > stty.txt");
      session.sendKeys({"Enter"});
      session.follow(moment.steps);
      session.waitForText(moment.untilText);
      const int program = childOf(std::stoi(readBytes(folder.path() / "shell.pid")));
      ASSERT_GT(program, 0);
      const auto signalled = std::chrono::steady_clock::now();
      ASSERT_EQ(::kill(program, sig.number), 0);
      session.waitFor([&](const Capture&) { return fs::exists(folder.path() / "status.txt"); },
                      "the shell after the program");
      // Generous, so a busy machine cannot fail it; a tune held to its end, or a wait that ignores the
      // signal, shows as seconds.
      EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(3));
      session.waitFor([&](const Capture&) { return fs::exists(folder.path() / "stty.txt"); },
                      "the shell after the program");
      session.waitFor(
          [&](const Capture&) {
            return readBytes(folder.path() / "stty.txt").find("echo") != std::string::npos;
          },
          "stty's report");
      EXPECT_EQ(readBytes(folder.path() / "status.txt"), status + "\n");
      const std::string stty = readBytes(folder.path() / "stty.txt");
      for (const char* setting : {"echo", "icanon", "isig", "icrnl", "opost"})
        EXPECT_TRUE(hasSetting(stty, setting)) << setting << " is off:\n" << stty;
      const std::string report = readBytes(folder.path() / "recipe.prn");
      if (moment.reportWritten) {
        EXPECT_EQ(report.rfind("Homebrew recipe designed on ", 0), 0u) << report;
        EXPECT_NE(report.find("\r\nBeer\r\nRecipe for  5  gallons of wort\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Color in degrees Lovibond will be  0.0\r\n"), std::string::npos) << report;
      } else {
        EXPECT_FALSE(fs::exists(folder.path() / "recipe.prn"));
      }
    }
  }
}

// A program on a pseudo-terminal of the test's own, which stops reading it once the first screen is up.
class UnreadTerminal {
 public:
  UnreadTerminal(const fs::path& binary, const fs::path& folder) {
    winsize size{25, 80, 0, 0};
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    ::tcgetattr(slave_, &before_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave_, fd);
      ::close(master_);
      ::setenv("TERM", "xterm-256color", 1);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~UnreadTerminal() {
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      drainWhileRunning(std::chrono::seconds(5));
    }
    ::close(master_);
    ::close(slave_);
  }
  UnreadTerminal(const UnreadTerminal&) = delete;
  UnreadTerminal& operator=(const UnreadTerminal&) = delete;

  pid_t pid() const { return pid_; }
  void type(const std::string& keys) {
    [[maybe_unused]] ssize_t n = ::write(master_, keys.data(), keys.size());
  }

  // Reads what the program writes until `text` has come, or throws after a while.
  void readUntil(const std::string& text) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (seen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no " + text + " in " + seen);
      pollfd in{master_, POLLIN, 0};
      if (::poll(&in, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Changes the size back and forth without reading: each change draws the whole screen again.
  void resizeStorm(int changes) {
    for (int i = 0; i < changes; ++i) {
      winsize size{static_cast<unsigned short>(i % 2 ? 30 : 25),
                   static_cast<unsigned short>(i % 2 ? 100 : 80), 0, 0};
      ::ioctl(master_, TIOCSWINSZ, &size);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The exit status once the program has ended, or nothing if it is still running after `limit`; nothing is
  // read meanwhile.
  std::optional<int> endWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Reads the terminal until the program has ended, which a program blocked on it then does.
  std::optional<int> drainWhileRunning(std::chrono::milliseconds limit) {
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      char buffer[65536];
      while (::read(master_, buffer, sizeof buffer) > 0) {
      }
      if (const std::optional<int> status = endWithin(std::chrono::milliseconds(10))) return status;
    }
    return std::nullopt;
  }

  bool modesKept() const {
    termios after{};
    ::tcgetattr(slave_, &after);
    return std::memcmp(&before_, &after, sizeof before_) == 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  pid_t pid_ = -1;
  bool ended_ = false;
};

TEST_F(SignalFaults, EndWhileNobodyReadsTheTerminal) {
  struct Case {
    const char* label;
    bool formulator;
    std::vector<std::pair<const char*, const char*>> steps;  // the text to wait for, then the keys to type
    int signal;
    int status;
  };
  const std::vector<std::pair<const char*, const char*>> toMenu = {{"Tunvale", " "}, {"Choose One", ""}};
  const std::vector<std::pair<const char*, const char*>> toQuestion = {{"How many gallons", ""}};
  const Case cases[] = {
      {"the guide's main menu, SIGTERM", false, toMenu, SIGTERM, 143},
      {"the guide's main menu, SIGHUP", false, toMenu, SIGHUP, 129},
      {"the formulator's first question, SIGTERM", true, toQuestion, SIGTERM, 143},
      {"the formulator's first question, SIGHUP", true, toQuestion, SIGHUP, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UnreadTerminal terminal(c.formulator ? formulatorBinary() : guideBinary(), folder.path());
    for (const auto& [text, keys] : c.steps) {
      terminal.readUntil(text);
      terminal.type(keys);
    }
    terminal.resizeStorm(300);  // far more than the terminal holds
    ASSERT_FALSE(terminal.endWithin(std::chrono::milliseconds(200)).has_value()) << "ended unasked";
    ASSERT_EQ(::kill(terminal.pid(), c.signal), 0);
    // Generous, so a busy machine cannot fail it; a write that waits for the reader never ends at all.
    std::optional<int> status = terminal.endWithin(std::chrono::seconds(3));
    EXPECT_TRUE(status.has_value()) << "still running while nobody reads the terminal";
    if (!status) status = terminal.drainWhileRunning(std::chrono::seconds(10));
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(terminal.modesKept()) << "the terminal's modes are put back";
  }
}

// Ctrl+C typed while nobody reads the terminal ends the formulator as the break key does: the report's key
// wait takes the next key and the status is 130. In the guide the break key is nothing, so it ends nothing.
TEST_F(SignalFaults, TheBreakKeyWhileNobodyReadsTheTerminal) {
  struct Case {
    const char* label;
    bool formulator;
    const char* firstText;
    std::optional<int> status;  // nothing: still running
  };
  const Case cases[] = {
      {"the formulator's first question", true, "How many gallons", 130},
      {"the guide's title screen", false, "Tunvale", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UnreadTerminal terminal(c.formulator ? formulatorBinary() : guideBinary(), folder.path());
    terminal.readUntil(c.firstText);
    terminal.resizeStorm(300);  // far more than the terminal holds
    ASSERT_FALSE(terminal.endWithin(std::chrono::milliseconds(200)).has_value()) << "ended unasked";
    terminal.type("\x03");
    // Past the pause before the report's key wait, which takes no key typed before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    terminal.type("x");
    // Generous, so a busy machine cannot fail it; a break key the held output never sees never ends it.
    std::optional<int> status = terminal.endWithin(std::chrono::seconds(3));
    EXPECT_EQ(status, c.status);
    if (!c.status) continue;  // ended when the test's terminal goes
    if (!status) status = terminal.drainWhileRunning(std::chrono::seconds(10));
    EXPECT_TRUE(terminal.modesKept()) << "the terminal's modes are put back";
  }
}

// The print offer answered yes while the print server stalls: the signal, or the break key, ends the run as
// it would anywhere else, at once.
TEST_F(SignalFaults, EndWhileThePrintServerStalls) {
  struct Case {
    const char* label;
    StallingServer::Pace pace;
    bool breakKey;  // Ctrl+C typed; otherwise SIGTERM
    int status;
  };
  const Case cases[] = {
      {"silent server, SIGTERM", StallingServer::Pace::Silent, false, 143},
      {"silent server, Ctrl+C", StallingServer::Pace::Silent, true, 130},
      {"dripping server, SIGTERM", StallingServer::Pace::OneByteASecond, false, 143},
      {"dripping server, Ctrl+C", StallingServer::Pace::OneByteASecond, true, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StallingServer server(c.pace);
    TmuxSession session;
    TmuxSession::Options options;
    options.environment = {"CUPS_SERVER=" + server.address()};
    session.start({formulatorBinary().string()}, folder.path(), options);
    walkToPrintOffer(session, "Stall Ale");
    session.sendKeys({"y", "Enter"});
    const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.asked() && std::chrono::steady_clock::now() < asked) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(server.asked()) << "the program never asked the print server";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well inside the wait for the answer
    ASSERT_FALSE(session.programEnd().has_value());
    const auto ended = std::chrono::steady_clock::now();
    if (c.breakKey) {
      session.sendKeys({"C-c"});
      session.waitForText("*Break*", std::chrono::seconds(3));
      // Generous, so a busy machine cannot fail it, yet well short of the library's own fixed wait of a
      // second, which only a watch of the keyboard cuts short.
      EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::milliseconds(500));
      const ProgramEnd end = session.pressUntilEnd("Space");
      EXPECT_EQ(end.code, c.status) << end.describe();
    } else {
      ASSERT_EQ(::kill(session.programPid(), SIGTERM), 0);
      const ProgramEnd end = session.waitForEnd();
      EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(2));
      EXPECT_EQ(end.code, c.status) << end.describe();
    }
  }
}

// Left alone, an exchange with a server that drips its answer has a deadline of its own, and the line says
// so.
TEST_F(SignalFaults, APrintServerThatNeverFinishesIsGivenUpOnInTime) {
  for (const StallingServer::Pace pace :
       {StallingServer::Pace::Silent, StallingServer::Pace::OneByteASecond}) {
    StallingServer server(pace);
    const auto started = std::chrono::steady_clock::now();
    const CommandResult run =
        runCommand({"/usr/bin/env", "CUPS_SERVER=" + server.address(), formulatorBinary().string()},
                   "5\nB\n\033 \033 \033 y\n", true, folder.path());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(run.status, 1);
    std::string text = run.output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::string line = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(
        line.rfind("kavrolin: printer: the print server at " + server.address() + " did not answer in time",
                   0),
        0u)
        << line;
  }
}

// A sound device is there but no thread can be had for it (its stack does not fit the address space left):
// the tunes go unheard, the run goes on as without a device, and the last line says why.
TEST_F(SignalFaults, NoSoundThreadMeansSilenceAndOneLine) {
#ifndef E2E_OWN_CXX_RUNTIME
  GTEST_SKIP() << "a sanitizer's runtime needs more address space than the limit leaves";
#endif
  testsupport::writeBytes(folder.path() / "null.conf", "pcm.!default { type null }\n");
  const std::string nullDevice = "ALSA_CONFIG_PATH=" + (folder.path() / "null.conf").string();
  // Each thread's stack is as large as the stack limit: 4 GiB, in an address space of 1 GiB.
  const CommandResult run =
      runCommand({"/usr/bin/env", nullDevice, "/bin/sh", "-c",
                  "ulimit -s 4194304 && ulimit -v 1048576 && exec \"$0\"", guideBinary().string()},
                 " 6", true, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Thank you for using The Tunvale!"), std::string::npos) << run.output;
  std::string text = run.output;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  EXPECT_EQ(text.substr(text.rfind('\n') + 1)
                .rfind("keldrim: no sound: the sound thread could not be started (", 0),
            0u)
      << run.output;
}

// The same line for a sound configuration the library is not given, once the run has ended normally.
TEST_F(SignalFaults, ARefusedSoundConfigurationIsNamedAtTheEnd) {
  const CommandResult run = runCommand({"/usr/bin/env", "ALSA_CONFIG_PATH=/dev/zero", guideBinary().string()},
                                       " 6", true, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  std::string text = run.output;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  EXPECT_EQ(text.substr(text.rfind('\n') + 1),
            "keldrim: no sound: ALSA_CONFIG_PATH names /dev/zero, which is not a regular file");
}

}  // namespace
}  // namespace e2e
