// How soon SIGTERM ends the guide in the middle of its title tune when the tune plays on a sound device that
// takes samples in real time, as a card does: ALSA's "default" goes through its file plugin into a FIFO that
// is read at the tune's own rate (48000 frames of 16 bits a second). The guide runs on a pseudo-terminal of
// 80 x 25; measured from the signal to the terminal's normal screen coming back and to the program's end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kGoalMillis = 50.0;  // the median end after the signal
constexpr int kRuns = 7;
constexpr double kBytesPerSecond = 48000.0 * 2;
constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";

double millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A scratch folder with the data files and a real-time sound device: the FIFO, its reader and the ALSA
// configuration that routes "default" to it.
class Stage {
 public:
  Stage() {
    std::string pattern = (fs::temp_directory_path() / "tune-ending-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    for (const auto& entry : fs::directory_iterator(BENCH_DATA)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), path_ / entry.path().filename());
    }
    const fs::path fifo = path_ / "sound.fifo";
    if (::mkfifo(fifo.c_str(), 0600) == 0) fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // One page, about 43 ms of sound: a device that holds little, as a card's buffer does.
    if (fd_ >= 0 && ::fcntl(fd_, F_SETPIPE_SZ, 4096) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
    std::ofstream(config()) << "pcm.!default { type file; slave { pcm { type null } }; file \""
                            << fifo.string() << "\"; format \"raw\" }\n";
    std::ofstream(noDevice()) << "pcm.!default { type hw; card 99 }\n";
    reader_ = std::thread([this] { readInRealTime(); });
  }
  ~Stage() {
    stop_ = true;
    reader_.join();
    if (fd_ >= 0) ::close(fd_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  bool ready() const { return !path_.empty() && fd_ >= 0; }
  const fs::path& path() const { return path_; }
  fs::path config() const { return path_ / "asound.conf"; }
  fs::path noDevice() const { return path_ / "none.conf"; }

 private:
  // Takes no more than the rate allows since the first byte came.
  void readInRealTime() {
    std::optional<Clock::time_point> first;
    double taken = 0;
    char buffer[4096];
    while (!stop_) {
      const double allowed = first ? millis(Clock::now() - *first) / 1000 * kBytesPerSecond - taken : 1;
      if (allowed >= 1) {
        const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, static_cast<std::size_t>(allowed)));
        if (n > 0) {
          if (!first) first = Clock::now();
          taken += static_cast<double>(n);
        }
      }
      std::this_thread::sleep_for(1ms);
    }
  }

  fs::path path_;
  int fd_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

struct Ending {
  double restoredMs = -1;  // the normal screen is back
  double endedMs = -1;     // the program has ended
  int status = -1;
};

// One run: the guide up to its title, the signal a third of the way into the title tune, then the ending.
// `withDevice` false: ALSA's "default" names a card that does not exist, so the tune has no device.
std::optional<Ending> run(const Stage& stage, bool withDevice) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::setenv("TERM", "tmux-256color", 1);
    ::setenv("ALSA_CONFIG_PATH", (withDevice ? stage.config() : stage.noDevice()).c_str(), 1);
    if (::chdir(stage.path().c_str()) != 0) ::_exit(126);
    ::execl(BENCH_GUIDE, BENCH_GUIDE, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string output;
  auto readFor = [&](Clock::duration span) {
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(span).count())) <= 0)
      return;
    char buffer[65536];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
  };
  const auto deadline = Clock::now() + 10s;
  while (output.find("Tunvale") == std::string::npos && Clock::now() < deadline) readFor(10ms);
  std::optional<Ending> ending;
  if (output.find("Tunvale") != std::string::npos) {
    std::this_thread::sleep_for(300ms);  // the title tune lasts 965 ms
    readFor(0ms);
    const std::size_t before = output.size();
    const auto signalled = Clock::now();
    ::kill(pid, SIGTERM);
    Ending seen;
    int status = 0;
    while (Clock::now() - signalled < 10s) {
      readFor(1ms);
      if (seen.restoredMs < 0 && output.find(kLeaveAlternateScreen, before) != std::string::npos)
        seen.restoredMs = millis(Clock::now() - signalled);
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        seen.endedMs = millis(Clock::now() - signalled);
        seen.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
    }
    if (seen.endedMs >= 0) ending = seen;
  }
  if (!ending) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(master);
  return ending;
}

}  // namespace

// The runs of one kind; false when a run failed or missed the goal.
bool measure(bool withDevice) {
  std::printf("%-5s %14s %12s %7s\n", "run", "restored (ms)", "ended (ms)", "status");
  std::vector<double> restored;
  std::vector<double> ended;
  bool good = true;
  for (int i = 0; i < kRuns; ++i) {
    const Stage stage;
    const std::optional<Ending> ending = stage.ready() ? run(stage, withDevice) : std::nullopt;
    if (!ending) {
      std::printf("%-5d the guide did not end within 10 s\n", i + 1);
      good = false;
      continue;
    }
    std::printf("%-5d %14.1f %12.1f %7d\n", i + 1, ending->restoredMs, ending->endedMs, ending->status);
    restored.push_back(ending->restoredMs);
    ended.push_back(ending->endedMs);
    good = good && ending->status == 143 && ending->restoredMs >= 0;
  }
  if (!ended.empty()) {
    std::printf("median: restored %.1f ms, ended %.1f ms (goal: ended within %.0f ms)\n", median(restored),
                median(ended), kGoalMillis);
    good = good && median(ended) <= kGoalMillis;
  }
  return good;
}

int main() {
  std::printf(
      "SIGTERM 300 ms into the guide's title tune, on a sound device taking samples in real time.\n"
      "This measures the test device's buffer drain: the end waits for what the device already\n"
      "holds (one 4 KiB pipe, about 43 ms of sound) to be taken.\n");
  bool good = measure(true);
  std::printf("\nThe same with no sound device (ALSA's default names a card that does not exist):\n");
  good = measure(false) && good;
  std::printf("%s\n", good ? "goal met" : "goal missed");
  return good ? 0 : 1;
}
