// The ALSA sound sink: square-wave synthesis with a continuous phase, and a writer thread feeding "default"
// in non-blocking mode.
// The sound library is loaded at the first tune, so a run that plays none never maps it.
#include "console/system/alsa_sound.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/system/library_calls.h"
#include "console/system/signals.h"

namespace con {

namespace {

// Every library call this sink makes. The headers give the types; the addresses come from the library once
// it is loaded.
#define ALSA_SOUND_CALLS(X)           \
  X(snd_lib_error_set_handler)        \
  X(snd_pcm_close)                    \
  X(snd_pcm_delay)                    \
  X(snd_pcm_drop)                     \
  X(snd_pcm_open)                     \
  X(snd_pcm_poll_descriptors)         \
  X(snd_pcm_poll_descriptors_count)   \
  X(snd_pcm_poll_descriptors_revents) \
  X(snd_pcm_prepare)                  \
  X(snd_pcm_recover)                  \
  X(snd_pcm_set_params)               \
  X(snd_pcm_start)                    \
  X(snd_pcm_state)                    \
  X(snd_pcm_writei)

struct AlsaCalls {
// A member declaration, where the argument cannot be put in parentheses.
#define ALSA_SOUND_DECLARE(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  ALSA_SOUND_CALLS(ALSA_SOUND_DECLARE)
#undef ALSA_SOUND_DECLARE

  template <typename Bind>
  void bindEach(Bind&& bind) {
#define ALSA_SOUND_BIND(name) bind(#name, name);
    ALSA_SOUND_CALLS(ALSA_SOUND_BIND)
#undef ALSA_SOUND_BIND
  }
};

// The library with every call bound, or null when it is not installed. Loaded once a run, for every sink.
const AlsaCalls* loadCalls() {
  static const AlsaCalls* const calls = loadLibraryCalls<AlsaCalls>("libasound.so.2").release();
  return calls;
}

// Whether ALSA's "default" could play anywhere: a card's playback device, or a configuration that may
// send it elsewhere (a sound server, a file): the one named by ALSA_CONFIG_PATH, the user's or the
// system's own, or a plugin's. Where none is, the sound library is not even loaded: it would only find
// nothing, with some 600 KiB resident for it.
bool someDeviceMayPlay() {
  if (const char* path = std::getenv("ALSA_CONFIG_PATH"); path != nullptr && *path != '\0') return true;
  std::error_code ignored;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator("/dev/snd", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  std::vector<fs::path> configurations{"/etc/asound.conf"};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    configurations.emplace_back(fs::path(home) / ".asoundrc");
    configurations.emplace_back(fs::path(home) / ".config/alsa/asoundrc");
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
    configurations.emplace_back(fs::path(config) / "alsa/asoundrc");
  for (const fs::path& file : configurations) {
    if (fs::exists(file, ignored)) return true;
  }
  for (const char* folder : {"/etc/alsa/conf.d", "/usr/share/alsa/alsa.conf.d"}) {
    if (fs::directory_iterator(folder, ignored) != fs::directory_iterator()) return true;
  }
  return false;
}

// Lets the device go: what a background tune still had to say is cut off.
struct DeviceRelease {
  const AlsaCalls* c;
  void operator()(snd_pcm_t* pcm) const {
    c->snd_pcm_drop(pcm);
    c->snd_pcm_close(pcm);
  }
};

constexpr std::int16_t kAmplitude = 8192;       // a quarter of full scale is loud enough
constexpr unsigned kLatencyMicros = 20000;      // below 10 ms, mixers and sound servers underrun
constexpr snd_pcm_uframes_t kWritePiece = 256;  // frames per write, so a stop is noticed soon

// The sound library reads its configuration whole, and an endless or huge one (ALSA_CONFIG_PATH=/dev/zero, a
// FIFO) would hold the program or eat its memory: it is only ever given regular files up to this size.
constexpr off_t kLargestConfiguration = 1 << 20;

// The configuration files the library will read: those ALSA_CONFIG_PATH lists (separated by colons or
// spaces, as the library splits them), or its own top file, and the system's and the user's files that one
// brings in.
std::vector<std::pair<std::string, std::string>> configurationFiles() {
  std::vector<std::pair<std::string, std::string>> files;  // the file, and how the user names it
  const char* home = std::getenv("HOME");
  const auto expanded = [home](std::string name) {
    if (name.rfind("~/", 0) == 0 && home != nullptr) name = home + name.substr(1);
    return name;
  };
  const char* listed = std::getenv("ALSA_CONFIG_PATH");
  if (listed != nullptr && *listed != '\0') {
    const std::string list(listed);
    std::size_t at = 0;
    while (at < list.size()) {
      const std::size_t end = std::min(list.find_first_of(": ", at), list.size());
      if (end > at) {
        const std::string name = list.substr(at, end - at);
        files.emplace_back(expanded(name), "ALSA_CONFIG_PATH names " + name + ", which");
      }
      at = end + 1;
    }
  } else {
    const char* dir = std::getenv("ALSA_CONFIG_DIR");
    const std::string top =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/alsa") + "/alsa.conf";
    files.emplace_back(top, "the sound configuration " + top);
  }
  std::vector<std::string> own = {"/etc/asound.conf"};
  if (home != nullptr && *home != '\0') own.push_back(std::string(home) + "/.asoundrc");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') {
    own.push_back(std::string(xdg) + "/alsa/asoundrc");
  } else if (home != nullptr && *home != '\0') {
    own.push_back(std::string(home) + "/.config/alsa/asoundrc");
  }
  for (const std::string& name : own) files.emplace_back(name, "the sound configuration " + name);
  return files;
}

// Files and folders a configuration names for the library to load: its `<...>` includes, and the strings of a
// `files [...]` list (a load hook's; "a|||b" names both). Only absolute names and those in the home folder:
// the others are the library's own data.
std::vector<std::string> namedForLoading(const std::string& text, const char* home) {
  std::vector<std::string> named;
  const auto add = [&](const std::string& name) {
    for (std::size_t at = 0; at <= name.size();) {
      const std::size_t end = std::min(name.find("|||", at), name.size());
      std::string one = name.substr(at, end - at);
      if (one.rfind("~/", 0) == 0 && home != nullptr) one = home + one.substr(1);
      if (one.starts_with('/')) named.push_back(std::move(one));
      at = end + 3;
    }
  };
  std::string lastWord;
  int depth = 0;
  int filesDepth = -1;  // the bracket depth inside a files list, while in one
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '#') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '<') {
      const std::size_t end = std::min(text.find('>', i), text.size());
      add(text.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"' || c == '\'') {
      const std::size_t end = std::min(text.find(c, i + 1), text.size());
      if (filesDepth >= 0 && depth == filesDepth) add(text.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '[' || c == '{') {
      ++depth;
      if (c == '[' && lastWord == "files" && filesDepth < 0) filesDepth = depth;
      lastWord.clear();
    } else if (c == ']' || c == '}') {
      if (depth == filesDepth) filesDepth = -1;
      --depth;
      lastWord.clear();
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '.') {
      if (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_' ||
                      text[i - 1] == '@' || text[i - 1] == '.'))
        lastWord.clear();
      lastWord += c;
    }
  }
  return named;
}

// At most this many configuration files in all, and this much of them together: a folder of many files, or
// files that include each other, cannot hold the program either.
constexpr std::size_t kMostConfigurationFiles = 256;
constexpr off_t kLargestConfigurationTotal = 8 << 20;

}  // namespace

std::string soundConfigurationRefusal() {
  const char* home = std::getenv("HOME");
  std::vector<std::pair<std::string, std::string>> pending = configurationFiles();
  std::vector<std::string> seen;
  off_t total = 0;
  for (std::size_t next = 0; next < pending.size(); ++next) {
    const auto [file, named] = pending[next];
    if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
    seen.push_back(file);
    if (seen.size() > kMostConfigurationFiles) return "the sound configuration names more than 256 files";
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) continue;  // not there: skipped, by the library too
    if (S_ISDIR(status.st_mode)) {
      // The library loads a folder's files whose names end in ".conf", in the order of their names.
      std::vector<std::string> names;
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(file, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".conf")) names.push_back(name);
        if (names.size() > kMostConfigurationFiles) break;
      }
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        std::string why = "the sound configuration folder ";
        why.append(file).append(" holds ").append(name).append(", which");
        std::string entry = file;
        entry.append("/").append(name);
        pending.emplace_back(std::move(entry), std::move(why));
      }
      continue;
    }
    if (!S_ISREG(status.st_mode)) return named + " is not a regular file";
    if (status.st_size > kLargestConfiguration) return named + " is larger than 1 MiB";
    total += status.st_size;
    if (total > kLargestConfigurationTotal)
      return "the sound configuration's files are larger than 8 MiB together";
    std::string text;
    if (FILE* in = std::fopen(file.c_str(), "rb")) {
      char buffer[8192];
      std::size_t n = 0;
      while (text.size() <= static_cast<std::size_t>(kLargestConfiguration) &&
             (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
      std::fclose(in);
    }
    for (std::string& inner : namedForLoading(text, home)) {
      std::string why = "the sound configuration ";
      why.append(file).append(" names ").append(inner).append(", which");
      pending.emplace_back(std::move(inner), std::move(why));
    }
  }
  return {};
}

namespace {

// alsa-lib prints to stderr when there is no card; on a full-screen program that would spoil the screen.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Square waves whose phase runs on across tones (a reset per tone clicks). Sample boundaries come from the
// ticks counted since the stream began, so the rounding never drifts however many parts there are.
class SquareWave {
 public:
  void restart() { ticks_ = 0; }

  void append(std::span<const TonePart> parts, std::vector<std::int16_t>& out) {
    for (const auto& part : parts) {
      const std::int64_t from = sampleAt(ticks_);
      ticks_ += part.ticks;
      const std::int64_t count = sampleAt(ticks_) - from;
      if (part.hertz <= 0) {
        out.insert(out.end(), static_cast<std::size_t>(count), 0);
        continue;
      }
      const auto step =
          static_cast<std::uint32_t>((static_cast<std::uint64_t>(part.hertz) << 32) / kSoundRate);
      for (std::int64_t i = 0; i < count; ++i) {
        out.push_back((phase_ & 0x80000000u) ? static_cast<std::int16_t>(-kAmplitude) : kAmplitude);
        phase_ += step;
      }
    }
  }

 private:
  // The first sample at or after a moment counted in ticks, to the nearest sample.
  static std::int64_t sampleAt(std::int64_t ticks) {
    return (ticks * kTickUnits * kSoundRate + kTickUnitsPerSecond / 2) / kTickUnitsPerSecond;
  }

  std::uint32_t phase_ = 0;
  std::int64_t ticks_ = 0;
};

// An event descriptor one thread raises and another waits on in poll beside other descriptors.
class Wakeup {
 public:
  Wakeup() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Wakeup() {
    if (fd_ >= 0) ::close(fd_);
  }
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;
  int fd() const { return fd_; }
  void raise() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
  }
  void clear() const {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
  }

 private:
  int fd_;
};

// The device is non-blocking and the writer waits only in poll, on the device's descriptors, its own wake-up
// and the ending descriptor: a signal that ends the program silences the device at once, and neither the
// writer nor a foreground tune waiting for it is held until the device has played what it was given. (A
// device that blocks inside its own writes, such as the file plugin on a pipe, still holds the writer for
// the one write under way.)
class AlsaSoundSink final : public SoundSink {
 public:
  AlsaSoundSink() = default;
  AlsaSoundSink(const AlsaSoundSink&) = delete;
  AlsaSoundSink& operator=(const AlsaSoundSink&) = delete;

  // The writer (the last member) is stopped and joined first, then the device is let go.
  ~AlsaSoundSink() override = default;

  void play(std::span<const TonePart> parts) override {
    if (!ensureOpen()) return;
    {
      std::lock_guard lock(mutex_);
      if (broken_) return;
      if (!busy_) wave_.restart();  // the device is idle: a new stream begins
      wave_.append(parts, pending_);
      busy_ = true;
    }
    writerWake_.raise();
  }

  std::string silenceNote() const override { return silenceNote_; }

  // Returns once the writer is idle, or at once when the run must end.
  void drain() override {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (!busy_) return;
      }
      std::array<pollfd, 2> fds = {{{idle_.fd(), POLLIN, 0}, {term::endingFd(), POLLIN, 0}}};
      ::poll(fds.data(), fds.size(), -1);
      if (term::endingRequested()) return;
      idle_.clear();
    }
  }

 private:
  // How a step of the writer ended.
  enum class Step {
    Done,     // what it set out to do is done
    Woken,    // new samples or the stop came first
    Stopped,  // the sink is going away
    Ending,   // the run must end
    Failed,   // the device failed
  };

  bool ensureOpen() {
    if (triedOpen_) return pcm_ != nullptr;
    triedOpen_ = true;
    if (std::string refusal = soundConfigurationRefusal(); !refusal.empty()) {
      silenceNote_ = "no sound: " + refusal;
      return false;
    }
    if (!someDeviceMayPlay()) return false;  // silence, the player keeps the timing
    c_ = loadCalls();
    if (c_ == nullptr) return false;  // no sound library: silence, the player keeps the timing
    if (writerWake_.fd() < 0 || idle_.fd() < 0) return false;
    c_->snd_lib_error_set_handler(ignoreAlsaMessage);
    snd_pcm_t* opened = nullptr;
    if (c_->snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    const int descriptors = c_->snd_pcm_poll_descriptors_count(opened);
    if (descriptors < 0 ||
        c_->snd_pcm_set_params(opened, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSoundRate, 1,
                               kLatencyMicros) < 0) {
      c_->snd_pcm_close(opened);
      return false;
    }
    pcm_ = Device(opened, DeviceRelease{c_});
    waits_.resize(kOwnDescriptors + static_cast<std::size_t>(descriptors));
    // The writer takes no signals: they stay with the thread that waits on the terminal.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      writer_ = std::jthread([this](const std::stop_token& stop) { writeLoop(stop); });
    } catch (const std::exception& error) {
      // No thread to be had (a process limit, too little address space for its stack): the tunes keep
      // their timing in silence, as without a device.
      silenceNote_ = std::string("no sound: the sound thread could not be started (") + error.what() + ")";
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!writer_.joinable()) pcm_.reset();
    return pcm_ != nullptr;
  }

  void writeLoop(const std::stop_token& stop) {
    const std::stop_callback wakeOnStop(stop, [this] { writerWake_.raise(); });
    bool streaming = false;  // samples went to the device since it was last made ready
    for (;;) {
      std::vector<std::int16_t> samples;
      {
        std::lock_guard lock(mutex_);
        samples.swap(pending_);
        if (samples.empty() && !streaming && busy_) {
          busy_ = false;
          idle_.raise();
        }
      }
      Step step = Step::Done;
      if (!samples.empty()) {
        step = writeAll(samples, stop);
        streaming = true;
      } else if (streaming) {
        step = finishStream(stop);
        if (step == Step::Done) streaming = false;
      } else {
        step = wait(stop, false, -1);
      }
      if (step == Step::Stopped) return;
      if (step == Step::Ending || step == Step::Failed) {
        // The ending silences the device at once; a failed device stays silent, the timing is the player's.
        c_->snd_pcm_drop(pcm_.get());
        std::lock_guard lock(mutex_);
        broken_ = true;
        pending_.clear();
        busy_ = false;
        idle_.raise();
        return;
      }
    }
  }

  // Hands every sample to the device, as fast as it takes them; recovers from underruns and suspends.
  Step writeAll(const std::vector<std::int16_t>& samples, const std::stop_token& stop) {
    std::size_t done = 0;
    while (done < samples.size()) {
      if (stop.stop_requested()) return Step::Stopped;
      if (term::endingRequested()) return Step::Ending;
      const auto piece = std::min<snd_pcm_uframes_t>(kWritePiece, samples.size() - done);
      const snd_pcm_sframes_t written = c_->snd_pcm_writei(pcm_.get(), samples.data() + done, piece);
      if (written == -EAGAIN) {  // the device is full: wait until it has room
        const Step step = wait(stop, true, -1);
        if (step == Step::Stopped || step == Step::Ending) return step;
        continue;
      }
      if (written < 0) {
        if (c_->snd_pcm_recover(pcm_.get(), static_cast<int>(written), 1) < 0) return Step::Failed;
        continue;
      }
      done += static_cast<std::size_t>(written);
    }
    return Step::Done;
  }

  // Waits until the device has played out what it holds, then readies it for the next stream. New samples
  // that come meanwhile end the wait with the stream still running, so they follow without a gap.
  Step finishStream(const std::stop_token& stop) {
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration allowed{};
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (!pending_.empty()) return Step::Woken;
      }
      const snd_pcm_state_t state = c_->snd_pcm_state(pcm_.get());
      snd_pcm_sframes_t frames = 0;
      if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED) break;
      if (c_->snd_pcm_delay(pcm_.get(), &frames) < 0 || frames <= 0) break;
      // A stream shorter than the start threshold has not started yet.
      if (state == SND_PCM_STATE_PREPARED && c_->snd_pcm_start(pcm_.get()) < 0) break;
      const auto left = std::chrono::microseconds(frames * 1000000 / kSoundRate);
      // A device that stops playing, or a server that always reports some delay, is not waited for longer
      // than what it held at first and a margin.
      if (allowed == std::chrono::steady_clock::duration{}) allowed = left + kFinishMargin;
      if (std::chrono::steady_clock::now() - started > allowed) break;
      const Step step = wait(stop, false, static_cast<int>(left.count() / 1000) + 1);
      if (step == Step::Stopped || step == Step::Ending) return step;
    }
    c_->snd_pcm_drop(pcm_.get());  // nothing is left to hear (a file device writes out what it kept)
    return c_->snd_pcm_prepare(pcm_.get()) >= 0 ? Step::Done : Step::Failed;
  }

  // Waits for the writer's wake-up, an ending, a timeout (milliseconds, -1 for none) and, with `forRoom`,
  // room in the device.
  Step wait(const std::stop_token& stop, bool forRoom, int timeout) {
    waits_[0] = {writerWake_.fd(), POLLIN, 0};
    waits_[1] = {term::endingFd(), POLLIN, 0};
    int device = 0;
    if (forRoom) {
      device = c_->snd_pcm_poll_descriptors(pcm_.get(), waits_.data() + kOwnDescriptors,
                                            static_cast<unsigned>(waits_.size() - kOwnDescriptors));
      if (device < 0) return Step::Failed;
    }
    const int ready = ::poll(waits_.data(), kOwnDescriptors + static_cast<nfds_t>(device), timeout);
    if (stop.stop_requested()) return Step::Stopped;
    if (term::endingRequested()) return Step::Ending;
    if (waits_[0].revents != 0) writerWake_.clear();
    if (ready > 0 && device > 0) {
      // Read back through the library, which also clears what some devices leave pending on their
      // descriptors.
      unsigned short revents = 0;
      if (c_->snd_pcm_poll_descriptors_revents(pcm_.get(), waits_.data() + kOwnDescriptors,
                                               static_cast<unsigned>(device), &revents) < 0)
        return Step::Failed;
    }
    return Step::Woken;
  }

  static constexpr std::size_t kOwnDescriptors = 2;  // the writer's wake-up and the ending
  static constexpr std::chrono::milliseconds kFinishMargin{250};

  using Device = std::unique_ptr<snd_pcm_t, DeviceRelease>;

  const AlsaCalls* c_ = nullptr;  // once loaded
  Device pcm_{nullptr, DeviceRelease{nullptr}};
  bool triedOpen_ = false;
  std::string silenceNote_;  // why the tunes went unheard, when the user should know
  SquareWave wave_;
  std::mutex mutex_;
  std::vector<std::int16_t> pending_;  // synthesised, not yet handed to the device
  bool busy_ = false;                  // samples are pending, being written, or being played out
  bool broken_ = false;
  Wakeup writerWake_;          // new samples, or the stop
  Wakeup idle_;                // the writer has gone idle
  std::vector<pollfd> waits_;  // the writer's: its own descriptors, then the device's
  std::jthread writer_;        // last: stopped (its stop wakes it) and joined before anything it uses goes
};

}  // namespace

std::unique_ptr<SoundSink> makeAlsaSoundSink() {
  return std::make_unique<AlsaSoundSink>();
}

}  // namespace con
