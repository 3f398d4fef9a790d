// Tune strings: the parser to a schedule of tones and silences, and the player over a sound sink and a clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/clock.h"

namespace con {

// A compact music text of note letters and commands, as the programs write their tunes.
using TuneString = std::string_view;

// One tick is kTickUnits / kTickUnitsPerSecond seconds (about 1.7 ms).
inline constexpr std::int64_t kTickUnits = 2048;
inline constexpr std::int64_t kTickUnitsPerSecond = 1193180;

// One part of a schedule: a tone of `hertz` (0 for silence) lasting `ticks`.
struct TonePart {
  int hertz = 0;
  int ticks = 0;
  bool operator==(const TonePart&) const = default;
};

enum class Articulation { Normal, Legato, Staccato };

// What a tune leaves behind for the next one.
struct TuneState {
  int tempo = 120;  // quarter notes per minute
  int length = 4;   // default note length: 4 is a quarter note
  int octave = 4;
  Articulation articulation = Articulation::Normal;
  bool foreground = true;
  bool operator==(const TuneState&) const = default;
};

// Parses a whole tune, starting from `state` and leaving in it what the tune set. A syntax or range error
// gives nullopt and leaves `state` as it was.
std::optional<std::vector<TonePart>> parseTune(TuneString tune, TuneState& state);

// The frequency of a note: octave 0 to 6, semitone 0 (C) to 11 (B).
int noteHertz(int octave, int semitone);

// The time a number of ticks lasts, rounded up to the next nanosecond; exact for any count.
Nanos ticksToNanos(std::int64_t ticks);

// The sum of the parts' ticks.
std::int64_t totalTicks(std::span<const TonePart> parts);

// Where tones become sound. The player keeps the timing itself; a sink only makes the sound.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Sound the parts right after what was handed over before, without a gap. May return before they are heard.
  virtual void play(std::span<const TonePart> parts) = 0;
  // Return once everything handed over has been heard, or at once when the run must end.
  virtual void drain() = 0;
  // Why tunes went unheard, for a line on standard error at the end; empty when there is nothing to say
  // (no tune was played, or there is simply no sound device).
  virtual std::string silenceNote() const { return {}; }
};

// The tune state kept from one tune to the next, and the playing of parsed tunes.
class TunePlayer {
 public:
  // Background parts that may be waiting or playing before playTune has to wait for room.
  static constexpr std::size_t kQueueCapacity = 32;

  TunePlayer(Clock& clock, SoundSink* sink) : clock_(clock), sink_(sink) {}

  // Parses and plays a tune. In foreground mode it returns when the last part has ended; in background mode
  // once the parts are queued. The mode is the one in force at the end of the tune. False: the tune has an
  // error and nothing of it was played.
  bool play(TuneString tune);

  const TuneState& state() const { return state_; }

 private:
  Nanos startMoment();  // now, or when the background parts already queued end
  void playForeground(const std::vector<TonePart>& parts);
  void queueBackground(const std::vector<TonePart>& parts);

  Clock& clock_;
  SoundSink* sink_;
  TuneState state_;
  std::deque<Nanos> queuedEnds_;  // when each background part not yet over ends, in order
};

}  // namespace con
