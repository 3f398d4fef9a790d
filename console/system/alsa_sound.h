// The real sound sink: square waves on ALSA's "default" device.
#pragma once

#include <memory>

#include "console/core/tune.h"

namespace con {

// Sample rate of the synthesised sound, in frames per second.
inline constexpr unsigned kSoundRate = 48000;

// A sink that plays tones as square waves on the "default" PCM, mono, 16 bits. The device is opened at the
// first tune, once, with alsa-lib's error printing silenced; without a device the sink stays silent.
// Samples are fed to the device from a thread of its own, so background tunes play on while the program runs.
std::unique_ptr<SoundSink> makeAlsaSoundSink();

}  // namespace con
