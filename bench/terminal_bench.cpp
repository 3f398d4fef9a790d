// What the real terminal costs: the programs run on a pseudo-terminal of 80 x 25, and we count the bytes
// they write, the CPU they use while waiting for a key, how soon the first frame is out, and their memory.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Program {
  const char* name;
  const char* path;
  const char* firstFrame;  // text in the output of the first frame
  const char* ready;       // text in the output once the program waits for its first key
};

// The guide's title holds for its tune before it waits for a key: its first frame is the title itself.
const Program kGuide{"keldrim", BENCH_GUIDE, "Tunvale", "continue:"};
const Program kFormulator{"kavrolin", BENCH_FORMULATOR, "quit)", "quit)"};
const Program kProbe{"probe", BENCH_PROBE, "ready", "ready"};

// A program on its own pseudo-terminal, run in a scratch folder holding the data files.
class Run {
 public:
  Run(const Program& program, const std::filesystem::path& folder) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    start_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "tmux-256color", 1);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execl(program.path, program.path, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Run() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads output until `text` has appeared (or the deadline); the time it was seen, from the start.
  std::optional<Clock::duration> readUntil(const std::string& text, Clock::duration limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      if (!readSome(deadline)) return std::nullopt;
    }
    return seenAt_ - start_;
  }
  // Reads until nothing has come for `quiet`; the bytes that came.
  std::size_t readUntilQuiet(Clock::duration quiet) {
    const std::size_t before = output_.size();
    while (readSome(Clock::now() + quiet)) {
    }
    return output_.size() - before;
  }
  // Reads everything that comes during `span`.
  std::size_t readFor(Clock::duration span) {
    const std::size_t before = output_.size();
    const auto end = Clock::now() + span;
    while (Clock::now() < end) readSome(end);
    return output_.size() - before;
  }
  std::size_t bytesSoFar() const { return output_.size(); }
  Clock::duration lastByteAt() const { return seenAt_ - start_; }
  void type(const std::string& keys) {
    [[maybe_unused]] ssize_t n = ::write(master_, keys.data(), keys.size());
  }
  pid_t pid() const { return pid_; }

 private:
  bool readSome(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    seenAt_ = Clock::now();
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Clock::time_point seenAt_;
  std::string output_;
};

// CPU time used by a process so far, in nanoseconds (scheduler statistics, finer than clock ticks).
std::optional<double> cpuNanos(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double running = 0;
  if (in >> running) return running;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  double user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return (user + system) * 1e9 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A memory figure of /proc/PID/status in KiB: "VmHWM" (peak resident), "RssAnon" (resident, not from files).
std::optional<long> statusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return std::nullopt;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Row {
  std::string measurement;
  std::string program;
  std::string measured;
  std::string goal;
  bool met;
};

std::string format(double value, const char* unit, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
  return text;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunvale-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    for (const auto& entry : std::filesystem::directory_iterator(BENCH_DATA)) {
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

constexpr int kFirstFrameRuns = 11;

}  // namespace

int main() {
  ScratchFolder folder;
  std::vector<Row> rows;
  bool failed = false;

  for (const Program* program : {&kGuide, &kFormulator, &kProbe}) {
    // First frame: from the start of the process until the screen it waits on is out, median of several runs.
    std::vector<double> firstFrames, firstFrameBytes;
    for (int i = 0; i < kFirstFrameRuns; ++i) {
      Run run(*program, folder.path());
      if (!run.started()) break;
      // The frame is out with the last byte of the burst that carries its text.
      if (run.readUntil(program->firstFrame)) {
        run.readUntilQuiet(50ms);
        firstFrames.push_back(std::chrono::duration<double, std::milli>(run.lastByteAt()).count());
        firstFrameBytes.push_back(static_cast<double>(run.bytesSoFar()));
      }
    }
    if (firstFrames.empty()) {
      std::fprintf(stderr, "%s never showed \"%s\"\n", program->name, program->ready);
      failed = true;
      continue;
    }
    const double ms = median(firstFrames);
    rows.push_back({"first frame (median of " + std::to_string(firstFrames.size()) + ")", program->name,
                    format(ms, "ms"), "< 20 ms", ms < 20});
    rows.push_back({"bytes of the first frame (median)", program->name,
                    format(median(firstFrameBytes), "B", 0), "(for reference)", true});

    Run run(*program, folder.path());
    run.readUntil(program->ready);
    run.readUntilQuiet(300ms);
    const std::size_t idleBytes = run.readFor(3s);
    rows.push_back(
        {"bytes while waiting 3 s", program->name, std::to_string(idleBytes) + " B", "0 B", idleBytes == 0});

    const auto cpuBefore = cpuNanos(run.pid());
    const auto wallBefore = Clock::now();
    run.readFor(5s);
    const auto cpuAfter = cpuNanos(run.pid());
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - wallBefore).count();
    if (cpuBefore && cpuAfter) {
      const double percent = 100.0 * (*cpuAfter - *cpuBefore) / wall;
      rows.push_back({"CPU while waiting 5 s", program->name, format(percent, "% of a core", 3), "< 0.5 %",
                      percent < 0.5});
    }
    if (auto peak = statusKiB(run.pid(), "VmHWM")) {
      const double mib = static_cast<double>(*peak) / 1024.0;
      rows.push_back({"peak resident memory", program->name, format(mib, "MiB"), "< 8 MiB", mib < 8.0});
    }
    // Most of the resident figure is shared library pages (libc, libstdc++, the printing and sound libraries
    // and what they load); the program's own memory is this part.
    if (auto own = statusKiB(run.pid(), "RssAnon")) {
      rows.push_back({"  of which not from files (RssAnon)", program->name,
                      format(static_cast<double>(*own) / 1024.0, "MiB"), "(for reference)", true});
    }

    if (program == &kProbe) {
      std::vector<double> cellBytes;
      for (int i = 0; i < 5; ++i) {
        run.type("\x0f");  // Ctrl+O: the probe changes one cell
        cellBytes.push_back(static_cast<double>(run.readUntilQuiet(200ms)));
      }
      rows.push_back({"bytes for a one-cell change (median of 5)", program->name,
                      format(median(cellBytes), "B", 0), "small (one cell, one write)",
                      median(cellBytes) < 80});
    }
  }

  std::printf("\n%-44s %-9s %-20s %-28s %s\n", "measurement", "program", "measured", "goal", "");
  for (const Row& row : rows) {
    std::printf("%-44s %-9s %-20s %-28s %s\n", row.measurement.c_str(), row.program.c_str(),
                row.measured.c_str(), row.goal.c_str(), row.met ? "met" : "MISSED");
    failed = failed || !row.met;
  }
  return failed ? 1 : 0;
}
