// Tune strings: the parser to a schedule of tones and silences, and the player over a sound sink and a clock.
#pragma once

#include <cstdint>
#include <span>

namespace con {

// One part of a schedule: a tone of `hertz` (0 for silence) lasting `ticks` of 2048/1193180 s.
struct TonePart {
  int hertz = 0;
  int ticks = 0;
};

// Where tones become sound. The player keeps the timing itself; a sink only makes the sound.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void play(std::span<const TonePart> parts) = 0;
};

// The tune state kept from one tune to the next, and the playing of parsed tunes.
class TunePlayer {};

}  // namespace con
