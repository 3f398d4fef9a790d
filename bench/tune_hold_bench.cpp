// The real hold of the guide's tunes through playTune against their exact length, with each kind of sink.
#include <alsa/asoundlib.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/core/tune.h"
#include "console/facade/console.h"
#include "console/system/alsa_sound.h"
#include "console/testing/headless_terminal.h"

namespace {

using con::Nanos;

constexpr double kGoalMillis = 2.0;  // a tune may hold at most this much longer than its schedule
const char* const kGuideTunes[] = {"MFT220L8O1BBBL2G", "MFT220L12O4egbdf", "MFT220O1L12GEGFD",
                                   "MFT220O3L12CDEFGABO4C"};

double millis(Nanos n) {
  return static_cast<double>(n.count()) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The threads of this process: the sink's writer is one more once it has a device.
std::size_t threadCount() {
  std::error_code ignored;
  std::size_t count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

// Plays each guide tune `runs` times on a fresh console and prints the overshoot; false if a median misses
// the goal or a hold ends before its schedule. A sink that found no device is named `silentName`.
bool measure(const char* sinkName, con::SoundSink* sink, int runs, const char* silentName = nullptr) {
  con::testing::HeadlessTerminal terminal;
  con::SystemClock clock;
  con::Console console(con::Devices{terminal, clock, con::systemFileSystem(), sink},
                       con::ProgramInfo{"KELDRIM"});
  bool good = true;
  for (const char* tune : kGuideTunes) {
    con::TuneState state;
    const Nanos exact = con::ticksToNanos(con::totalTicks(*con::parseTune(tune, state)));
    std::vector<double> over;
    for (int i = 0; i < runs; ++i) {
      const Nanos start = clock.now();
      console.playTune(tune);
      over.push_back(millis(clock.now() - start - exact));
    }
    const double med = median(over);
    const double least = *std::min_element(over.begin(), over.end());
    const double most = *std::max_element(over.begin(), over.end());
    const char* name = silentName != nullptr && threadCount() <= 1 ? silentName : sinkName;
    std::printf("%-12s %-24s %9.3f %+9.3f %+9.3f %+9.3f %10.6f\n", name, tune, millis(exact), med, least,
                most, (millis(exact) + med) / millis(exact));
    good = good && med <= kGoalMillis && least >= 0;
  }
  return good;
}

// Points ALSA's "default" at its file plugin in a private directory, so the whole sound path runs without a
// card.
std::filesystem::path routeDefaultToFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tune-bench-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  std::ofstream(dir / "asound.conf") << "pcm.!default { type file; slave { pcm { type null } }; file \""
                                     << (dir / "out.raw").string() << "\"; format \"raw\" }\n";
  setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
  snd_config_update_free_global();
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  std::printf("Hold of playTune against the exact schedule, %d runs each (ms; goal: median within %.1f ms)\n",
              runs, kGoalMillis);
  std::printf("%-12s %-24s %9s %9s %9s %9s %10s\n", "sink", "tune", "exact", "median", "min", "max", "ratio");
  bool good = measure("none", nullptr, runs);
  {
    auto sink = con::makeAlsaSoundSink();  // the machine's own "default": a card, a sound server, or nothing
    // Where no device may play, the sink never loads the sound library nor starts its writer: its rows
    // measure the silent hold, and say so.
    good = measure("alsa", sink.get(), runs, "alsa:silent") && good;
  }
  const auto dir = routeDefaultToFile();
  {
    auto sink = con::makeAlsaSoundSink();
    good = measure("alsa-file", sink.get(), runs) && good;
  }
  std::filesystem::remove_all(dir);
  std::printf("%s\n", good ? "goal met" : "goal missed");
  return good ? 0 : 1;
}
