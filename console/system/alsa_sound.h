// The real sound sink: square waves on ALSA's "default" device.
#pragma once

#include <memory>
#include <string>

#include "console/core/tune.h"

namespace con {

// Sample rate of the synthesised sound, in frames per second.
inline constexpr unsigned kSoundRate = 48000;

// A sink that plays tones as square waves on the "default" PCM, mono, 16 bits. The device is opened at the
// first tune, once, with alsa-lib's error printing silenced; without a device the sink stays silent.
// Samples are fed to the device from a thread of its own, so background tunes play on while the program runs.
std::unique_ptr<SoundSink> makeAlsaSoundSink();

// Why the sound library may not be given its configuration, or empty when it may: every file it would read
// (those ALSA_CONFIG_PATH names, or its own top file, the files and folders they name for loading, and the
// files of those folders) must be a regular file of bounded size, and so must all of them together.
std::string soundConfigurationRefusal();

}  // namespace con
