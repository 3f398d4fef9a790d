// SIGTERM and SIGHUP at a list screen, at a question and during a tune (silent, and on a sound device that
// blocks), and every other signal whose default ends a process at a list screen: each program ends with the
// signal's status, the terminal reads back sane, and the report file keeps every section finished before the
// signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fixture.h"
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

}  // namespace
}  // namespace e2e
