// Seeded random keys into each whole program on the headless terminal: no crash, no hang, a sound screen.
// A failure names its seed; RANDOM_KEYS_SEED=n replays that seed alone.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "guide/guide.h"
#include "support/data_folder.h"

namespace {

using con::testing::Harness;
using con::testing::ScriptExhausted;

constexpr int kKeysPerSeed = 1000;
#ifdef NDEBUG
constexpr int kSeeds = 40;
#else
constexpr int kSeeds = 8;  // unoptimised sanitizer builds run some ten times slower
#endif

// Script items: key names for the keys without a character, single characters otherwise.
const char* const kNamedKeys[] = {"Up",  "Down", "Left",   "Right",   "Home",  "End", "PgUp", "PgDn",
                                  "Ins", "Del",  "C-Left", "C-Right", "C-End", "F1",  "F2",   "F3",
                                  "F4",  "F5",   "F6",     "F7",      "F8",    "F9",  "F10",  "Tab"};

// A mix weighted toward what moves the programs along (digits, y/n answers, Enter), with every other kind
// of key mixed in: control characters, code page 437 bytes above 127, the cursor pad and function keys.
std::vector<std::string> randomKeys(unsigned seed, int count) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(items.size()) < count) {
    const int kind = below(100);
    if (kind < 28) {
      items.emplace_back(1, static_cast<char>('0' + below(10)));
    } else if (kind < 40) {
      items.emplace_back("Enter");
    } else if (kind < 46) {
      items.emplace_back(1, "yYnN"[below(4)]);
    } else if (kind < 66) {
      items.emplace_back(1, static_cast<char>(32 + below(95)));
    } else if (kind < 78) {
      items.emplace_back(kNamedKeys[below(static_cast<int>(std::size(kNamedKeys)))]);
    } else if (kind < 83) {
      items.emplace_back("Esc");
    } else if (kind < 88) {
      items.emplace_back("BSpace");
    } else if (kind < 94) {
      items.emplace_back(1, static_cast<char>(1 + below(31)));  // control characters typed as keys
    } else if (kind < 99) {
      items.emplace_back(1, static_cast<char>(128 + below(128)));
    } else {
      items.emplace_back("C-c");
    }
  }
  return items;
}

// Ends the process, naming the seed, when one seed's runs take far longer than they ever should: a
// program that loops without waiting for a key never reaches the script's end.
class Watchdog {
 public:
  Watchdog(const char* program, unsigned seed)
      : thread_([this, program, seed] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return finished_; })) {
            std::fprintf(stderr, "%s hangs on random keys, seed %u (replay: RANDOM_KEYS_SEED=%u)\n", program,
                         seed, seed);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// What every screen the program waits on must hold.
std::string screenFault(const con::Screen& s) {
  if (s.row() < 1 || s.row() > con::Screen::kRows) return "cursor row " + std::to_string(s.row());
  if (s.col() < 1 || s.col() > con::Screen::kCols + 1) return "cursor column " + std::to_string(s.col());
  for (int row = 1; row <= con::Screen::kRows; ++row) {
    for (int col = 1; col <= con::Screen::kCols; ++col) {
      const con::Cell& c = s.at(row, col);
      const std::string where = " at row " + std::to_string(row) + " column " + std::to_string(col);
      // Neither program draws codes below 32 on purpose, and the shipped data holds none.
      if (c.ch < 32) return "code " + std::to_string(c.ch) + where;
      if (c.fg > 15 || c.bg > 7) return "colour " + std::to_string(c.fg) + "/" + std::to_string(c.bg) + where;
    }
  }
  return {};
}

std::vector<unsigned> seedsToRun() {
  if (const char* one = std::getenv("RANDOM_KEYS_SEED")) return {static_cast<unsigned>(std::stoul(one))};
  std::vector<unsigned> seeds;
  for (unsigned s = 1; s <= kSeeds; ++s) seeds.push_back(s);
  return seeds;
}

struct Program {
  const char* moduleName;
  bool breakKeyEnds;
  void (*body)(con::Console&);
};
void PrintTo(const Program& program, std::ostream* out) {
  *out << program.moduleName;
}

// Feeds one seed's keys to the program, starting it again whenever it ends, until every key is used.
// Returns how many times it started.
int runSeed(const Program& program, unsigned seed) {
  const std::vector<std::string> keys = randomKeys(seed, kKeysPerSeed);
  std::size_t used = 0;
  int starts = 0;
  while (used < keys.size() && !::testing::Test::HasFatalFailure()) {
    testsupport::DataFolder folder;
    for (const char* name : {"malt.dat", "hop.dat", "finhop.dat", "recipe.lst"})
      folder.copyFrom(DATA_DIR, name);
    Harness h(program.moduleName, program.breakKeyEnds);
    const std::vector<std::string> rest(keys.begin() + static_cast<std::ptrdiff_t>(used), keys.end());
    h.terminal.script(rest);
    std::string fault;
    h.terminal.onWait([&](const con::Screen& s) {
      if (fault.empty()) fault = screenFault(s);
    });
    ++starts;
    int status = -2;
    try {
      status = h.run(program.body);
    } catch (const ScriptExhausted&) {
      status = -3;  // every key used while the program waited for more: the normal end of a run
    }
    const std::size_t usedNow = rest.size() - h.terminal.scriptLeft();
    EXPECT_EQ(fault, "") << program.moduleName << " seed " << seed << " after key " << used + usedNow;
    EXPECT_NE(status, -1) << program.moduleName << " seed " << seed << ": the program body returned";
    if (status >= 0) {
      EXPECT_TRUE(status == con::exit_status::kNormal || status == con::exit_status::kBreak)
          << program.moduleName << " seed " << seed << " ended with status " << status << "\n"
          << h.text();
      EXPECT_TRUE(h.terminal.finished()) << program.moduleName << " seed " << seed;
    }
    if (!fault.empty() || status == -1) break;
    // A run that ends without taking a key would start again forever.
    if (usedNow == 0) {
      ADD_FAILURE() << program.moduleName << " seed " << seed << " ended without reading a key";
      break;
    }
    used += usedNow;
  }
  return starts;
}

class RandomKeys : public ::testing::TestWithParam<Program> {};

TEST_P(RandomKeys, ThousandKeysPerSeedLeaveASoundScreen) {
  for (unsigned seed : seedsToRun()) {
    Watchdog watchdog(GetParam().moduleName, seed);
    const int starts = runSeed(GetParam(), seed);
    if (HasFailure()) {
      std::fprintf(stderr, "%s: seed %u failed in start %d (replay: RANDOM_KEYS_SEED=%u)\n",
                   GetParam().moduleName, seed, starts, seed);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RandomKeys,
                         ::testing::Values(Program{guide::kModuleName, false, guide::runGuide},
                                           Program{formulator::kModuleName, true, formulator::runFormulator}),
                         [](const auto& info) { return std::string(info.param.moduleName); });

}  // namespace
