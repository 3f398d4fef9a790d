// The ALSA sound sink: square-wave synthesis with a continuous phase, and a writer thread feeding "default".
// The sound library is loaded at the first tune, so a run that plays none never maps it.
#include "console/system/alsa_sound.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace con {

namespace {

// Every library call this sink makes. The headers give the types; the addresses come from the library once
// it is loaded.
#define ALSA_SOUND_CALLS(X)    \
  X(snd_lib_error_set_handler) \
  X(snd_pcm_close)             \
  X(snd_pcm_drain)             \
  X(snd_pcm_drop)              \
  X(snd_pcm_open)              \
  X(snd_pcm_prepare)           \
  X(snd_pcm_recover)           \
  X(snd_pcm_set_params)        \
  X(snd_pcm_writei)

struct AlsaCalls {
// A member declaration, where the argument cannot be put in parentheses.
#define ALSA_SOUND_DECLARE(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  ALSA_SOUND_CALLS(ALSA_SOUND_DECLARE)
#undef ALSA_SOUND_DECLARE
};

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
  void* address = ::dlsym(library, name);
  function = reinterpret_cast<Function>(address);
  return address != nullptr;
}

// The library with every call bound, or null when it is not installed. Loaded once and kept for the rest
// of the run: its configuration cache and exit handlers must not outlive its code.
const AlsaCalls* loadCalls() {
  static const AlsaCalls* const calls = []() -> const AlsaCalls* {
    void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static AlsaCalls bound;
    bool complete = true;
#define ALSA_SOUND_BIND(name) complete = bind(handle, #name, bound.name) && complete;
    ALSA_SOUND_CALLS(ALSA_SOUND_BIND)
#undef ALSA_SOUND_BIND
    return complete ? &bound : nullptr;
  }();
  return calls;
}

constexpr std::int16_t kAmplitude = 8192;        // a quarter of full scale is loud enough
constexpr unsigned kLatencyMicros = 20000;       // below 10 ms, mixers and sound servers underrun
constexpr snd_pcm_uframes_t kWritePiece = 1024;  // frames per write, so a stop is noticed soon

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

class AlsaSoundSink final : public SoundSink {
 public:
  AlsaSoundSink() = default;
  AlsaSoundSink(const AlsaSoundSink&) = delete;
  AlsaSoundSink& operator=(const AlsaSoundSink&) = delete;

  ~AlsaSoundSink() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (pcm_) {
      c_->snd_pcm_drop(pcm_);  // what a background tune still had to say is cut off at the end of the run
      c_->snd_pcm_close(pcm_);
    }
  }

  void play(std::span<const TonePart> parts) override {
    if (!ensureOpen()) return;
    {
      std::lock_guard lock(mutex_);
      if (broken_) return;
      if (!busy_) wave_.restart();  // the device is idle: a new stream begins
      wave_.append(parts, pending_);
      busy_ = true;
    }
    changed_.notify_all();
  }

  void drain() override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }

 private:
  bool ensureOpen() {
    if (triedOpen_) return pcm_ != nullptr;
    triedOpen_ = true;
    c_ = loadCalls();
    if (c_ == nullptr) return false;  // no sound library: silence, the player keeps the timing
    c_->snd_lib_error_set_handler(ignoreAlsaMessage);
    if (c_->snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      pcm_ = nullptr;
      return false;
    }
    if (c_->snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSoundRate, 1,
                               kLatencyMicros) < 0) {
      c_->snd_pcm_close(pcm_);
      pcm_ = nullptr;
      return false;
    }
    // The writer takes no signals: they stay with the thread that waits on the terminal.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    writer_ = std::thread([this] { writeLoop(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return true;
  }

  void writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (stopping_) return;
      std::vector<std::int16_t> samples;
      samples.swap(pending_);
      lock.unlock();
      bool ok = writeAll(samples);
      if (ok && !stopping_) ok = finishStream();
      lock.lock();
      if (!ok) {
        broken_ = true;  // the device failed: silence from now on, timing is the player's anyway
        pending_.clear();
      }
      if (pending_.empty()) {
        busy_ = false;
        changed_.notify_all();
      }
    }
  }

  // Writes every sample, recovering from underruns and suspends. False when the device has failed.
  bool writeAll(const std::vector<std::int16_t>& samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
      if (stopping_) return true;
      const auto piece = std::min<snd_pcm_uframes_t>(kWritePiece, samples.size() - done);
      const snd_pcm_sframes_t written = c_->snd_pcm_writei(pcm_, samples.data() + done, piece);
      if (written < 0) {
        if (c_->snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return false;
        continue;
      }
      done += static_cast<std::size_t>(written);
    }
    return true;
  }

  // Lets the device play out what it holds, then readies it for the next stream.
  bool finishStream() {
    const int drained = c_->snd_pcm_drain(pcm_);
    if (drained < 0 && c_->snd_pcm_recover(pcm_, drained, 1) < 0) return false;
    return c_->snd_pcm_prepare(pcm_) >= 0;
  }

  const AlsaCalls* c_ = nullptr;  // once loaded
  snd_pcm_t* pcm_ = nullptr;
  bool triedOpen_ = false;
  SquareWave wave_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::int16_t> pending_;  // synthesised, not yet handed to the device
  bool busy_ = false;                  // samples are pending, being written, or draining
  bool broken_ = false;
  std::atomic<bool> stopping_ = false;
  std::thread writer_;
};

}  // namespace

std::unique_ptr<SoundSink> makeAlsaSoundSink() {
  return std::make_unique<AlsaSoundSink>();
}

}  // namespace con
