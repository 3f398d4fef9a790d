// What the real terminal costs: the programs run on a pseudo-terminal of 80 x 25, side by side in one run
// with two menu programs of the same kind (dialog and whiptail), and we count the bytes they write per list
// move, the bytes the guide writes to turn a page of its recipe list against the text that changed, the
// CPU they use while waiting for a key (and per list move, beside a loop that only answers keys), how soon
// the first frame is out and a key answered, and their memory. A program that dies or never reaches its ready
// screen fails the measurement.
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
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/strict_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Program {
  const char* name;
  std::vector<std::string> argv;
  const char* firstFrame;  // text in the output of the first frame
  const char* ready;       // text in the output once the program waits for its first key
};

// A menu of 30 entries, as the peers draw one.
std::vector<std::string> menuOf(const char* program) {
  std::vector<std::string> argv{program, "--menu", "Pick an ingredient", "20", "60", "12"};
  for (int i = 1; i <= 30; ++i) {
    argv.push_back(std::to_string(i));
    argv.push_back("Ingredient number " + std::to_string(i));
  }
  return argv;
}

// The guide's title holds for its tune before it waits for a key: its first frame is the title itself.
const Program kGuide{"keldrim", {BENCH_GUIDE}, "Tunvale", "continue:"};
const Program kFormulator{"kavrolin", {BENCH_FORMULATOR}, "quit)", "quit)"};
const Program kProbe{"probe", {BENCH_PROBE}, "ready", "ready"};
// Waits for a key, reads it and writes 22 bytes back, nothing else: what a key costs at the least.
const Program kFloor{"floor (poll, read, 22 B write)", {BENCH_FLOOR}, "ready", "ready"};
const Program kDialog{"dialog", menuOf("/usr/bin/dialog"), "number 12", "number 12"};
const Program kWhiptail{"whiptail", menuOf("/usr/bin/whiptail"), "number 12", "number 12"};

const char* kDown = "\x1bOB";  // the arrow keys as a terminal in keypad mode sends them; all three take them
const char* kUp = "\x1bOA";

// A program on its own pseudo-terminal, run in a scratch folder holding the data files.
class Run {
 public:
  Run(const Program& program, const std::filesystem::path& folder, const char* term = "tmux-256color")
      : start_(Clock::now()) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", term, 1);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      for (const std::string& arg : program.argv) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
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
  // Still running: not ended, not a zombie.
  bool alive() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  // Reads output until `text` has appeared (or the deadline); the time it was seen, from the start.
  // Only output from byte `from` on counts.
  std::optional<Clock::duration> readUntil(const std::string& text, std::size_t from = 0,
                                           Clock::duration limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (visibleText(from).find(text) == std::string::npos) {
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
  const std::string& output() const { return output_; }
  Clock::duration lastByteAt() const { return seenAt_ - start_; }
  Clock::time_point lastByte() const { return seenAt_; }
  void type(const std::string& keys) {
    [[maybe_unused]] ssize_t n = ::write(master_, keys.data(), keys.size());
  }
  pid_t pid() const { return pid_; }

 private:
  // The output without escape sequences and control bytes: a text drawn in pieces reads whole again.
  std::string visibleText(std::size_t from) const {
    std::string text;
    for (std::size_t i = from; i < output_.size(); ++i) {
      const unsigned char ch = static_cast<unsigned char>(output_[i]);
      if (ch == 0x1b && i + 1 < output_.size() && output_[i + 1] == '[') {
        i += 2;
        while (i < output_.size() && !(output_[i] >= 0x40 && output_[i] <= 0x7e)) ++i;
      } else if (ch == 0x1b) {
        ++i;
      } else if (ch >= 32) {
        text += static_cast<char>(ch);
      }
    }
    return text;
  }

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
    answerQuestions();
    return true;
  }

  // Answers what a program asks of its terminal, as a terminal emulator does: the device attributes, and the
  // default background (black, the usual dark theme).
  void answerQuestions() {
    for (;;) {
      const std::size_t background = output_.find("\x1b]11;?", asked_);
      const std::size_t attributes = output_.find("\x1b[c", asked_);
      const std::size_t next = std::min(background, attributes);
      if (next == std::string::npos) break;
      type(next == background ? "\x1b]11;rgb:0000/0000/0000\x1b\\" : "\x1b[?62;22c");
      asked_ = next + 1;
    }
    if (output_.size() > asked_ + 8) asked_ = output_.size() - 8;  // a question cut off is looked at again
  }

  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Clock::time_point seenAt_;
  std::string output_;
  std::size_t asked_ = 0;  // where the next question may begin in the output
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
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return std::nullopt;
}

// Resident kilobytes per mapped file (or [heap], [stack], [anon]) from /proc/PID/smaps, the largest first.
std::vector<std::pair<long, std::string>> residentByMapping(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<std::pair<long, std::string>> sizes;
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "Rss:") {
      long kib = 0;
      fields >> kib;
      auto found =
          std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.second == current; });
      if (found == sizes.end()) {
        sizes.emplace_back(kib, current);
      } else {
        found->first += kib;
      }
    } else if (first.find('-') != std::string::npos && first.back() != ':') {
      std::string skip, path;
      fields >> skip >> skip >> skip >> skip;
      current = (fields >> path) ? path : "[anon]";
    }
  }
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  return sizes;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

enum class Verdict { Met, Missed, Reference };

struct Row {
  std::string measurement;
  std::string program;
  std::string measured;
  std::string goal;
  Verdict verdict;
};

Verdict judged(bool met) {
  return met ? Verdict::Met : Verdict::Missed;
}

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

constexpr int kFirstFrameRuns = 21;
constexpr int kMovesEachWay = 10;

// First frames: from the start of the process until the screen it waits on is out, the median of several
// starts of each program. The programs take turns, one start each a round, so a slower spell of the machine
// falls on all of them alike. Nothing for a program that once failed to show it.
std::vector<std::optional<double>> firstFramesMs(const std::vector<const Program*>& programs,
                                                 const std::filesystem::path& folder) {
  std::vector<std::vector<double>> times(programs.size());
  std::vector<bool> failed(programs.size(), false);
  for (int i = 0; i < kFirstFrameRuns; ++i) {
    for (std::size_t k = 0; k < programs.size(); ++k) {
      if (failed[k]) continue;
      Run run(*programs[k], folder);
      if (!run.started() || !run.readUntil(programs[k]->firstFrame)) {
        failed[k] = true;
        continue;
      }
      run.readUntilQuiet(50ms);  // the frame is out with the last byte of the burst that carries its text
      times[k].push_back(std::chrono::duration<double, std::milli>(run.lastByteAt()).count());
    }
  }
  std::vector<std::optional<double>> medians(programs.size());
  for (std::size_t k = 0; k < programs.size(); ++k) {
    if (!failed[k]) medians[k] = median(times[k]);
  }
  return medians;
}

struct Idle {
  std::size_t bytes = 0;
  double cpuPercent = 0;
};

// What a program waiting for a key writes and spends over 5 s.
std::optional<Idle> idle(Run& run) {
  run.readUntilQuiet(300ms);
  const auto cpuBefore = cpuNanos(run.pid());
  const auto wallBefore = Clock::now();
  Idle result;
  result.bytes = run.readFor(5s);
  const auto cpuAfter = cpuNanos(run.pid());
  const double wall = std::chrono::duration<double, std::nano>(Clock::now() - wallBefore).count();
  if (!cpuBefore || !cpuAfter || !run.alive()) return std::nullopt;
  result.cpuPercent = 100.0 * (*cpuAfter - *cpuBefore) / wall;
  return result;
}

struct Moves {
  std::vector<double> bytes;
  std::vector<double> latencyMs;  // from the key sent to the last byte of the answer
  std::vector<double> cpuMicros;  // the program's CPU time for the move
  std::string wrong;              // the first move that did not go where it should; "" when none
};

// Where the formulator's marker (a blinking X) is on the emulated terminal: column first, so that a later
// entry is a larger place. None when there is not exactly one.
std::optional<std::pair<int, int>> markerPlace(const testsupport::StrictTerminal& screen) {
  std::optional<std::pair<int, int>> found;
  for (int r = 0; r < screen.lines(); ++r) {
    for (int c = 0; c < screen.cols(); ++c) {
      if (screen.at(r, c).glyph != "X" || !screen.at(r, c).style.blink) continue;
      if (found) return std::nullopt;
      found = std::pair{c, r};
    }
  }
  return found;
}

// Down a number of times, then up as many, on the list shown now. With `screen` (the output so far played
// on it), each move must take the marker to the next entry (or from the last back to the first) and the
// moves up must retrace the moves down.
void move(Run& run, Moves& into, testsupport::StrictTerminal* screen = nullptr) {
  std::vector<std::pair<int, int>> places;
  auto look = [&](const char* what, int i) {
    const auto place = markerPlace(*screen);
    if (!place || screen->confused()) {
      if (into.wrong.empty()) into.wrong = std::string("no single marker ") + what + std::to_string(i);
      return;
    }
    places.push_back(*place);
  };
  if (screen != nullptr) look("before move ", 0);
  for (int i = 0; i < 2 * kMovesEachWay; ++i) {
    const std::size_t from = run.bytesSoFar();
    const auto cpuBefore = cpuNanos(run.pid());
    const auto sent = Clock::now();
    run.type(i < kMovesEachWay ? kDown : kUp);
    const std::size_t bytes = run.readUntilQuiet(150ms);
    const auto cpuAfter = cpuNanos(run.pid());
    into.bytes.push_back(static_cast<double>(bytes));
    if (bytes > 0)
      into.latencyMs.push_back(std::chrono::duration<double, std::milli>(run.lastByte() - sent).count());
    if (cpuBefore && cpuAfter) into.cpuMicros.push_back((*cpuAfter - *cpuBefore) / 1000.0);
    if (screen == nullptr) {
      if (bytes == 0 && into.wrong.empty()) into.wrong = "nothing drawn for move " + std::to_string(i + 1);
      continue;
    }
    screen->play(run.output().substr(from));
    const std::size_t before = places.size();
    look("after move ", i + 1);
    if (places.size() == before || places.size() < 2 || !into.wrong.empty()) continue;
    const auto now = places.back(), last = places[places.size() - 2];
    const bool down = i < kMovesEachWay;
    const bool right = down ? now > last || now == *std::min_element(places.begin(), places.end())
                            : now == places[static_cast<std::size_t>(2 * kMovesEachWay - i - 1)];
    if (!right) into.wrong = "move " + std::to_string(i + 1) + " took the marker to the wrong entry";
  }
}

// The formulator through its three list screens with moves on each; false when a screen never came.
bool formulatorMoves(Run& run, Moves& into, std::optional<Idle>* listIdle, bool backgroundErase) {
  auto step = [&](const char* keys, const char* text) {
    const std::size_t from = run.bytesSoFar();
    run.type(keys);
    return run.readUntil(text, from).has_value();
  };
  if (!run.readUntil(kFormulator.ready)) return false;
  if (!step("\r", "Enter name of beer") || !step("Bench\r", "The following ingredients are available")) {
    return false;
  }
  run.readUntilQuiet(200ms);
  if (listIdle != nullptr) *listIdle = idle(run);
  testsupport::StrictTerminal screen({25, 80, true, backgroundErase});
  screen.play(run.output());
  move(run, into, &screen);
  const char* next[] = {"BU's", "FINISHING"};
  for (const char* title : next) {
    std::size_t from = run.bytesSoFar();
    if (!step("\x1b", "continue") || !step("x", title)) return false;
    run.readUntilQuiet(200ms);
    screen.play(run.output().substr(from));
    move(run, into, &screen);
  }
  return run.alive();
}

// The recipe list's pages as the guide shows them: the lines between the lines holding only "~".
std::vector<std::vector<std::string>> recipePages(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "~") {
      pages.emplace_back();
    } else {
      pages.back().push_back(line);
    }
  }
  return pages;
}

struct PageTurn {
  std::size_t written = 0;      // bytes the guide wrote for the turn
  std::size_t changedText = 0;  // bytes of the glyphs in the cells that changed
  std::size_t redrawn = 0;      // cells written again with the glyph they had
  double cpuMicros = 0;         // the program's CPU time for the turn
};

// The guide into its recipe list, then a key at every page break, its bytes played on the strict emulated
// terminal; `between` runs after each turn (the peer's turn, so that both are measured under the same load).
// Empty, with `why`, when the guide died, a page never came (each turn must leave the next page's first line
// on the screen) or the terminal could not follow the bytes.
std::vector<PageTurn> recipePageTurns(const std::filesystem::path& folder, const char* term, std::string& why,
                                      const std::function<void()>& between) {
  Run run(kGuide, folder, term);
  const char* prompt = "Press any key to continue or 'Q' to quit:";
  why = "died or a page never came";
  if (!run.readUntil(kGuide.ready)) return {};
  std::size_t from = run.bytesSoFar();
  run.type("x");
  if (!run.readUntil("Choose One:", from)) return {};
  from = run.bytesSoFar();
  run.type("3");
  if (!run.readUntil(prompt, from)) return {};
  run.readUntilQuiet(300ms);
  // xterm-256color's description has bce, tmux-256color's does not.
  testsupport::StrictTerminal screen({25, 80, true, term == std::string("xterm-256color")});
  screen.play(run.output());
  const auto pages = recipePages(folder / "recipe.lst");
  std::vector<PageTurn> turns;
  for (std::size_t page = 1; page < pages.size(); ++page) {
    const testsupport::StrictTerminal before = screen;
    from = run.bytesSoFar();
    const auto cpuBefore = cpuNanos(run.pid());
    run.type("x");
    PageTurn turn;
    turn.written = run.readUntilQuiet(300ms);
    const auto cpuAfter = cpuNanos(run.pid());
    if (cpuBefore && cpuAfter) turn.cpuMicros = (*cpuAfter - *cpuBefore) / 1000.0;
    between();
    const std::size_t rewritesBefore = screen.rewrites;
    screen.play(run.output().substr(from));
    turn.redrawn = screen.rewrites - rewritesBefore;
    for (int r = 0; r < screen.lines(); ++r) {
      for (int c = 0; c < screen.cols(); ++c) {
        if (screen.at(r, c).glyph != before.at(r, c).glyph) turn.changedText += screen.at(r, c).glyph.size();
      }
    }
    if (screen.confused()) {
      why = "the terminal could not follow: " + screen.confusion;
      return {};
    }
    const std::string& firstLine = pages[page].empty() ? std::string() : pages[page].front();
    if (turn.written == 0 || screen.rowText(0) != firstLine.substr(0, firstLine.find_last_not_of(' ') + 1)) {
      return {};
    }
    turns.push_back(turn);
  }
  if (!run.alive()) return {};
  return turns;
}

// The same pages in less, each padded to the 24 lines of a screen above its prompt, turned a page at a
// time (the space key): the CPU time of each turn, in microseconds.
class LessPages {
 public:
  LessPages(const std::filesystem::path& folder, const char* term) {
    const auto pages = recipePages(folder / "recipe.lst");
    {
      std::ofstream out(folder / "pages.txt");
      for (const auto& page : pages) {
        for (int k = 0; k < 24; ++k)
          out << (k < static_cast<int>(page.size()) ? page[k] : std::string()) << "\n";
      }
    }
    run_.emplace(kLess, folder, term);
    shown_ = run_->readUntil(kLess.ready).has_value();
    run_->readUntilQuiet(300ms);
  }
  void turn() {
    if (!shown_) return;
    const auto cpuBefore = cpuNanos(run_->pid());
    run_->type(" ");
    if (run_->readUntilQuiet(300ms) == 0) {
      shown_ = false;  // a page that never came: no figure
      turns_.clear();
      return;
    }
    const auto cpuAfter = cpuNanos(run_->pid());
    if (cpuBefore && cpuAfter) turns_.push_back((*cpuAfter - *cpuBefore) / 1000.0);
  }
  // Empty when less never showed a page.
  const std::vector<double>& turns() const { return turns_; }

 private:
  static inline const Program kLess{"less", {"/usr/bin/less", "pages.txt"}, "Recipes", "Recipes"};
  std::optional<Run> run_;
  bool shown_ = false;
  std::vector<double> turns_;
};

// The last screenful of output, roughly: what a menu's text is looked for in.
std::string visibleTail(const std::string& output) {
  return output.size() > 4000 ? output.substr(output.size() - 4000) : output;
}

std::string ratioText(double ours, double theirs) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", theirs > 0 ? ours / theirs : 0.0);
  return text;
}

}  // namespace

int main() {
  ScratchFolder folder;
  std::vector<Row> rows;
  auto missing = [&](const std::string& measurement, const char* program, const char* what) {
    rows.push_back({measurement, program, what, "reached", Verdict::Missed});
  };

  // First frames, side by side.
  const std::vector<const Program*> everyone{&kGuide, &kFormulator, &kDialog, &kWhiptail, &kProbe};
  const std::vector<std::optional<double>> first = firstFramesMs(everyone, folder.path());
  const std::string framesName = "first frame (median of " + std::to_string(kFirstFrameRuns) + ")";
  for (int k = 0; k < 5; ++k) {
    if (!first[k]) {
      missing(framesName, everyone[k]->name, "never shown");
    } else if (k < 2 && first[2]) {
      const double ratio = *first[k] / *first[2];
      rows.push_back({framesName, everyone[k]->name,
                      format(*first[k], "ms") + ", x" + ratioText(*first[k], *first[2]),
                      "<= dialog's (x1.00)", judged(ratio <= 1.0)});
    } else {
      rows.push_back(
          {framesName, everyone[k]->name, format(*first[k], "ms"), "for reference", Verdict::Reference});
    }
  }

  // Idle on the guide's title screen and on a list screen; the peers on their menus.
  const std::string idleName = "idle 5 s: bytes, CPU";
  auto idleRow = [&](const char* program, const std::optional<Idle>& result, bool judge) {
    if (!result) return missing(idleName, program, "died or never ready");
    const std::string measured = std::to_string(result->bytes) + " B, " + format(result->cpuPercent, "%", 3);
    rows.push_back({idleName, program, measured, judge ? "0 B, < 0.5 %" : "for reference",
                    judge ? judged(result->bytes == 0 && result->cpuPercent < 0.5) : Verdict::Reference});
  };
  long guidePeak = 0;
  // Where each program's memory is, by mapping: the guide's after its title tune, the formulator's at its
  // last list screen, dialog's on its menu (all under xterm-256color but the guide's).
  std::vector<std::pair<long, std::string>> guideParts, formulatorParts, dialogParts;
  bool guideSession = false;
  {
    Run guide(kGuide, folder.path());
    std::optional<Idle> result;
    if (guide.readUntil(kGuide.ready)) result = idle(guide);
    idleRow("keldrim (title)", result, true);
    // The peak over a whole session: the main menu, every page of the recipe list, then each other
    // section's first list and back.
    auto step = [&](const char* keys, const char* text) {
      const std::size_t from = guide.bytesSoFar();
      guide.type(keys);
      return guide.readUntil(text, from, 3s).has_value();
    };
    guideSession = result && step("x", "Choose One:") && step("3", "Press any key");
    for (int page = 0; guideSession && page < 30 && guide.alive(); ++page) {
      guide.type("x");
      guide.readUntilQuiet(100ms);
      if (visibleTail(guide.output()).find("Choose One:") != std::string::npos) break;
    }
    for (const char* section : {"1", "2"}) {
      if (!guideSession) break;
      guideSession = step(section, "") && guide.readUntilQuiet(200ms) > 0;
      guide.type("\x1b");
      guide.readUntilQuiet(200ms);
    }
    guideSession = guideSession && guide.alive();
    guidePeak = statusKiB(guide.pid(), "VmHWM").value_or(0);
    guideParts = residentByMapping(guide.pid());
  }

  // List moves under two terminal types, the peers' menus beside them.
  long formulatorPeak = 0, dialogPeak = 0, whiptailPeak = 0;
  std::vector<double> ourLatency, dialogLatency;
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    const std::string movesName = std::string("bytes per list move, ") + term;
    Moves ours, dialog, whiptail, keyFloor;
    {
      Run run(kFormulator, folder.path(), term);
      std::optional<Idle> listIdle;
      const bool reached =
          formulatorMoves(run, ours, term == std::string("xterm-256color") ? &listIdle : nullptr,
                          term == std::string("xterm-256color"));
      if (term == std::string("xterm-256color")) idleRow("kavrolin (grain bill)", listIdle, true);
      if (!reached) missing(movesName, "kavrolin", "died or a list screen never came");
      formulatorPeak = std::max(formulatorPeak, statusKiB(run.pid(), "VmHWM").value_or(0));
      if (term == std::string("xterm-256color")) formulatorParts = residentByMapping(run.pid());
    }
    for (auto [program, into, peak] :
         {std::tuple{&kDialog, &dialog, &dialogPeak}, std::tuple{&kWhiptail, &whiptail, &whiptailPeak}}) {
      Run run(*program, folder.path(), term);
      if (!run.readUntil(program->ready)) {
        missing(movesName, program->name, "never ready");
        continue;
      }
      if (term == std::string("xterm-256color")) idleRow(program->name, idle(run), false);
      run.readUntilQuiet(200ms);
      move(run, *into);
      *peak = std::max(*peak, statusKiB(run.pid(), "VmHWM").value_or(0));
      if (program == &kDialog && term == std::string("xterm-256color"))
        dialogParts = residentByMapping(run.pid());
    }
    // The same keys on a loop that does nothing but answer them.
    std::string floorWrong = "never ready";
    {
      Run run(kFloor, folder.path(), term);
      if (run.readUntil(kFloor.ready)) {
        run.readUntilQuiet(200ms);
        move(run, keyFloor);
        floorWrong = run.alive() ? keyFloor.wrong : "died";
      }
    }
    if (ours.bytes.empty() || dialog.bytes.empty() || whiptail.bytes.empty()) continue;
    for (auto [program, moves] :
         {std::pair{"kavrolin", &ours}, std::pair{"dialog", &dialog}, std::pair{"whiptail", &whiptail}}) {
      if (!moves->wrong.empty()) missing(movesName, program, moves->wrong.c_str());
    }
    if (!ours.cpuMicros.empty() && !dialog.cpuMicros.empty()) {
      const double mine = median(ours.cpuMicros), theirs = median(dialog.cpuMicros);
      rows.push_back({std::string("CPU per list move, ") + term + " (median)", "kavrolin",
                      format(mine, "us", 0) + ", x" + ratioText(mine, theirs) + " dialog",
                      "<= x0.30 of dialog's", judged(mine <= 0.3 * theirs)});
      rows.push_back({std::string("CPU per list move, ") + term + " (median)", "dialog",
                      format(theirs, "us", 0), "for reference", Verdict::Reference});
      // Only beside the figure: a floor that could not be measured says why but fails nothing.
      if (floorWrong.empty() && keyFloor.cpuMicros.empty()) floorWrong = "no CPU time read";
      const double least = floorWrong.empty() ? median(keyFloor.cpuMicros) : 0;
      rows.push_back({std::string("CPU per list move, ") + term + " (median)", kFloor.name,
                      floorWrong.empty()
                          ? format(least, "us", 0) + ", x" + ratioText(least, theirs) + " dialog"
                          : floorWrong,
                      "for reference", Verdict::Reference});
    }
    const double most = *std::max_element(ours.bytes.begin(), ours.bytes.end());
    const double mid = median(ours.bytes);
    rows.push_back({movesName + " (median, most)", "kavrolin",
                    format(mid, "B", 0) + ", " + format(most, "B", 0) + "; x" +
                        ratioText(mid, median(dialog.bytes)) + " dialog, x" +
                        ratioText(mid, median(whiptail.bytes)) + " whiptail",
                    "<= 25 B, none over 30", judged(mid <= 25 && most <= 30)});
    rows.push_back({movesName + " (median)", "dialog", format(median(dialog.bytes), "B", 0), "for reference",
                    Verdict::Reference});
    rows.push_back({movesName + " (median)", "whiptail", format(median(whiptail.bytes), "B", 0),
                    "for reference", Verdict::Reference});
    ourLatency.insert(ourLatency.end(), ours.latencyMs.begin(), ours.latencyMs.end());
    dialogLatency.insert(dialogLatency.end(), dialog.latencyMs.begin(), dialog.latencyMs.end());
  }
  if (!ourLatency.empty() && !dialogLatency.empty()) {
    const double ours = median(ourLatency), theirs = median(dialogLatency);
    rows.push_back({"key to last byte (median of the moves)", "kavrolin",
                    format(ours, "ms", 2) + ", x" + ratioText(ours, theirs), "<= dialog's (x1.00)",
                    judged(ours <= theirs)});
    rows.push_back({"key to last byte (median of the moves)", "dialog", format(theirs, "ms", 2),
                    "for reference", Verdict::Reference});
  }

  // Recipe-list page turns in the guide: the bytes written against the text that changed, the worst turn,
  // under both terminal types.
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    const std::string turnsName = std::string("recipe page turn, ") + term;
    std::string why;
    // less turns a page right after each of the guide's.
    LessPages less(folder.path(), term);
    const std::vector<PageTurn> turns = recipePageTurns(folder.path(), term, why, [&less] { less.turn(); });
    if (turns.empty()) {
      missing(turnsName, "keldrim", why.c_str());
      continue;
    }
    double worst = 0;
    std::size_t written = 0, changed = 0, redrawn = 0;
    for (const PageTurn& turn : turns) {
      redrawn += turn.redrawn;
      worst = std::max(worst, static_cast<double>(turn.written) /
                                  static_cast<double>(std::max<std::size_t>(turn.changedText, 1)));
      written += turn.written;
      changed += turn.changedText;
    }
    rows.push_back({turnsName + ": written / changed text (worst of " + std::to_string(turns.size()) + ")",
                    "keldrim",
                    "x" + ratioText(worst, 1.0) + "; all turns " + std::to_string(written) + " B for " +
                        std::to_string(changed) + " B",
                    "<= x1.10 each turn", judged(worst <= 1.10)});
    rows.push_back({"  cells redrawn with the glyph they had", "keldrim",
                    std::to_string(redrawn) + " in " + std::to_string(turns.size()) + " turns",
                    "for reference", Verdict::Reference});
    std::vector<double> cpu;
    cpu.reserve(turns.size());
    for (const PageTurn& turn : turns) cpu.push_back(turn.cpuMicros);
    const std::vector<double>& lessCpu = less.turns();
    const std::string cpuName = std::string("CPU per recipe page turn, ") + term + " (median)";
    if (lessCpu.empty()) {
      missing(cpuName, "less", "never showed a page");
      continue;
    }
    const double mine = median(cpu), theirs = median(lessCpu);
    rows.push_back({cpuName, "keldrim", format(mine, "us", 0) + ", x" + ratioText(mine, theirs) + " less",
                    "<= x1.00 of less's", judged(mine <= theirs)});
    rows.push_back({cpuName, "less", format(theirs, "us", 0), "for reference", Verdict::Reference});
  }

  // The first frame's bytes under each terminal type; the terminal answers that its background is black.
  for (const Program* program : {&kFormulator, &kGuide}) {
    std::optional<std::size_t> bytes[2];
    const char* terms[2] = {"xterm-256color", "tmux-256color"};
    for (int k = 0; k < 2; ++k) {
      Run run(*program, folder.path(), terms[k]);
      if (!run.readUntil(program->firstFrame)) continue;
      run.readUntilQuiet(100ms);
      bytes[k] = run.bytesSoFar();
    }
    const std::string name = "first frame bytes, tmux-256color";
    if (!bytes[0] || !bytes[1]) {
      missing(name, program->name, "never shown");
      continue;
    }
    const double ratio = static_cast<double>(*bytes[1]) / static_cast<double>(*bytes[0]);
    rows.push_back({name, program->name,
                    std::to_string(*bytes[1]) + " B, x" + ratioText(ratio, 1.0) + " of xterm-256color's " +
                        std::to_string(*bytes[0]) + " B",
                    "<= x1.20 of xterm's", judged(ratio <= 1.20)});
  }

  // Peak resident memory beside dialog's. Most of it is pages of mapped files (libc, libm, the terminfo
  // library, the program itself); the rows after it show where, by mapping.
  const std::string memoryName = "peak resident memory (VmHWM)";
  if (dialogPeak > 0 && formulatorPeak > 0 && guidePeak > 0) {
    const double dialogMiB = static_cast<double>(dialogPeak) / 1024.0;
    const double formulatorMiB = static_cast<double>(formulatorPeak) / 1024.0;
    const double guideMiB = static_cast<double>(guidePeak) / 1024.0;
    rows.push_back({memoryName, "kavrolin",
                    format(formulatorMiB, "MiB", 2) + ", x" + ratioText(formulatorMiB, dialogMiB),
                    "<= dialog's (x1.00)", judged(formulatorMiB <= dialogMiB)});
    // Where a sound device may play, the sound library is mapped for it (its row below says how much);
    // where none can, it is never loaded and the guide stays within dialog's.
    const bool soundLoaded = std::any_of(guideParts.begin(), guideParts.end(), [](const auto& part) {
      return part.second.find("libasound") != std::string::npos;
    });
    rows.push_back({memoryName + (soundLoaded ? ", a sound device" : ", no sound device"),
                    guideSession ? "keldrim (session)" : "keldrim (session cut short)",
                    format(guideMiB, "MiB", 2) + ", x" + ratioText(guideMiB, dialogMiB),
                    soundLoaded ? "<= dialog's x1.10" : "<= dialog's (x1.00)",
                    judged(guideSession && guideMiB <= (soundLoaded ? 1.1 : 1.0) * dialogMiB)});
    rows.push_back({memoryName, "dialog", format(dialogMiB, "MiB", 2), "for reference", Verdict::Reference});
    rows.push_back({memoryName, "whiptail", format(static_cast<double>(whiptailPeak) / 1024.0, "MiB", 2),
                    "for reference", Verdict::Reference});
  } else {
    missing(memoryName, "all", "not measured");
  }
  // Each mapping of 100 KiB or more on a row of its own, the smaller ones summed.
  for (const auto& [program, parts] :
       {std::pair{"kavrolin", &formulatorParts}, std::pair{"keldrim", &guideParts},
        std::pair{"dialog", &dialogParts}}) {
    long rest = 0;
    int restCount = 0;
    for (const auto& [kib, mapping] : *parts) {
      if (kib < 100) {
        rest += kib;
        ++restCount;
        continue;
      }
      rows.push_back({"  resident now, " + std::filesystem::path(mapping).filename().string(), program,
                      std::to_string(kib) + " KiB", "for reference", Verdict::Reference});
    }
    if (restCount > 0) {
      rows.push_back({"  resident now, " + std::to_string(restCount) + " smaller mappings", program,
                      std::to_string(rest) + " KiB", "for reference", Verdict::Reference});
    }
  }

  // One cell changed on the probe: drawn in the attributes the last update left, in one write.
  {
    Run run(kProbe, folder.path());
    if (!run.readUntil(kProbe.ready)) {
      missing("bytes for a one-cell change", "probe", "never ready");
    } else {
      run.readUntilQuiet(300ms);
      std::vector<double> cellBytes;
      for (int i = 0; i < 5; ++i) {
        run.type("\x0f");  // Ctrl+O: the probe changes one cell
        cellBytes.push_back(static_cast<double>(run.readUntilQuiet(200ms)));
      }
      rows.push_back({"bytes for a one-cell change (median of 5)", "probe", format(median(cellBytes), "B", 0),
                      "<= 30 B", judged(median(cellBytes) <= 30 && run.alive())});
    }
  }

  bool failed = false;
  std::printf("\n%-46s %-30s %-44s %-22s %s\n", "measurement", "program", "measured", "goal", "");
  for (const Row& row : rows) {
    const char* verdict = row.verdict == Verdict::Met      ? "met"
                          : row.verdict == Verdict::Missed ? "MISSED"
                                                           : "";
    std::printf("%-46s %-30s %-44s %-22s %s\n", row.measurement.c_str(), row.program.c_str(),
                row.measured.c_str(), row.goal.c_str(), verdict);
    failed = failed || row.verdict == Verdict::Missed;
  }
  return failed ? 1 : 0;
}
