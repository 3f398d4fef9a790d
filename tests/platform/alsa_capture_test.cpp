// The ALSA sink with "default" routed to the file plugin: the captured samples against the tunes' schedules.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/core/tune.h"
#include "console/system/alsa_sound.h"

namespace con {
namespace {

namespace fs = std::filesystem;

// A private directory holding an ALSA configuration of our own; alsa-lib reads it instead of the system's.
class AlsaConfig {
 public:
  AlsaConfig() {
    std::string pattern = (fs::temp_directory_path() / "alsa-capture-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~AlsaConfig() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path path(const char* name) const { return dir_ / name; }
  void setDefaultPcm(const std::string& definition) const {
    std::ofstream(path("asound.conf")) << "pcm.!default " << definition << "\n";
    setenv("ALSA_CONFIG_PATH", path("asound.conf").c_str(), 1);
    snd_config_update_free_global();  // forget a configuration read earlier in this process
  }
  // Routes "default" to a file of raw samples, played on into the null device; returns that file.
  fs::path captureDefaultPcm() const {
    const fs::path raw = path("capture.raw");
    setDefaultPcm("{ type file; slave { pcm { type null } }; file \"" + raw.string() +
                  "\"; format \"raw\" }");
    return raw;
  }

 private:
  fs::path dir_;
};

std::vector<std::int16_t> readSamples(const fs::path& file, std::size_t fromSample) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  for (std::size_t i = 2 * fromSample; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<std::uint8_t>(bytes[i]);
    const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
    samples.push_back(static_cast<std::int16_t>(lo | (hi << 8)));
  }
  return samples;
}

// The first sample of a moment counted in ticks from the start of a tune.
std::int64_t sampleAt(std::int64_t ticks) {
  return (ticks * 2048 * kSoundRate + 596590) / 1193180;
}

// The frequency of a square wave from the sign changes in [from, to): a least-squares line through the edge
// positions gives samples per half period.
double measuredHertz(const std::vector<std::int16_t>& samples, std::int64_t from, std::int64_t to) {
  std::vector<double> edges;
  for (std::int64_t i = from + 1; i < to; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) edges.push_back(static_cast<double>(i));
  }
  const auto n = static_cast<double>(edges.size());
  if (edges.size() < 3) return 0;
  double sumK = 0, sumP = 0, sumKK = 0, sumKP = 0;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const auto kd = static_cast<double>(k);
    sumK += kd;
    sumP += edges[k];
    sumKK += kd * kd;
    sumKP += kd * edges[k];
  }
  const double halfPeriod = (n * sumKP - sumK * sumP) / (n * sumKK - sumK * sumK);
  return kSoundRate / (2 * halfPeriod);
}

// Checks one tune's captured samples against its schedule: the length of every part to the sample, silence as
// exact zeros, and each tone's frequency.
void expectSchedule(const std::vector<std::int16_t>& samples, const std::vector<TonePart>& parts) {
  ASSERT_EQ(static_cast<std::int64_t>(samples.size()), sampleAt(totalTicks(parts)));
  const std::int64_t oneTick = sampleAt(1) + 1;
  std::int64_t ticks = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const auto& part = parts[p];
    SCOPED_TRACE("part " + std::to_string(p) + ": " + std::to_string(part.hertz) + " Hz, " +
                 std::to_string(part.ticks) + " ticks");
    const std::int64_t from = sampleAt(ticks);
    ticks += part.ticks;
    const std::int64_t to = sampleAt(ticks);
    std::int64_t zeros = 0;
    for (std::int64_t i = from; i < to; ++i) zeros += samples[i] == 0;
    if (part.hertz == 0) {
      EXPECT_EQ(zeros, to - from) << "silence holds sound";
      continue;
    }
    EXPECT_EQ(zeros, 0) << "a tone holds silence";
    EXPECT_NEAR(measuredHertz(samples, from + oneTick, to - oneTick), part.hertz, 0.5);
  }
}

TEST(AlsaCapture, EveryToneAndPartLandsInTheCapturedSamples) {
  AlsaConfig config;
  const fs::path raw = config.captureDefaultPcm();

  auto sink = makeAlsaSoundSink();
  VirtualClock clock;
  TunePlayer player(clock, sink.get());
  const char* const tunes[] = {
      "MFT220L8O1BBBL2G",        "MFT220L12O4egbdf", "MFT220O1L12GEGFD", "MFT220O3L12CDEFGABO4C",
      "T120O0L2CO6BMLO2L8CDP8E",  // the lowest and highest notes; legato tones back to back; a pause
  };
  std::size_t captured = 0;
  for (const char* tune : tunes) {
    SCOPED_TRACE(tune);
    TuneState state = player.state();
    const auto parts = parseTune(tune, state);
    ASSERT_TRUE(parts.has_value());
    ASSERT_TRUE(player.play(tune));
    const auto samples = readSamples(raw, captured);
    captured += samples.size();
    expectSchedule(samples, *parts);
  }
  EXPECT_GT(captured, 0u);
}

TEST(AlsaCapture, ABackgroundTuneAndTheForegroundTuneAfterItSoundInOrder) {
  AlsaConfig config;
  const fs::path raw = config.captureDefaultPcm();
  auto sink = makeAlsaSoundSink();
  VirtualClock clock;
  TunePlayer player(clock, sink.get());
  TuneState state;
  std::vector<TonePart> parts;
  for (const char* tune : {"MBT220L8O1BBB", "MFO4L12EG"}) {
    const auto more = parseTune(tune, state);
    ASSERT_TRUE(more.has_value());
    parts.insert(parts.end(), more->begin(), more->end());
    ASSERT_TRUE(player.play(tune));
  }
  // Whether the second tune continues the first one's stream or starts a new one depends on how far the
  // writer got, so part lengths may round one sample differently; order, kind and pitch may not differ.
  const auto samples = readSamples(raw, 0);
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;  // alternating stretches of sound and silence
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(samples.size()); ++i) {
    if (i == 0 || (samples[i] == 0) != (samples[i - 1] == 0)) runs.push_back({i, i});
    runs.back().second = i + 1;
  }
  ASSERT_EQ(runs.size(), parts.size());
  ASSERT_NE(samples.front(), 0);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    SCOPED_TRACE("part " + std::to_string(p));
    const auto [from, to] = runs[p];
    EXPECT_EQ(parts[p].hertz == 0, p % 2 == 1);
    EXPECT_NEAR(to - from, sampleAt(parts[p].ticks), 1);
    if (parts[p].hertz != 0) {
      EXPECT_NEAR(measuredHertz(samples, from + 100, to - 100), parts[p].hertz, 0.5);
    }
  }
}

TEST(AlsaCapture, NoDeviceIsSilentQuietAndKeepsTheTiming) {
  AlsaConfig config;
  config.setDefaultPcm("{ type hw; card \"nosuchcard\" }");  // alsa-lib would complain on stderr
  auto sink = makeAlsaSoundSink();
  VirtualClock clock;
  TunePlayer player(clock, sink.get());
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(player.play("MFT220L8O1BBBL2G"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(clock.now(), ticksToNanos(562));
}

}  // namespace
}  // namespace con
