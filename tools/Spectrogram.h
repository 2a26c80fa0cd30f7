// A spectrogram of the sound-check phrase as a PNG picture: time across,
// frequency up on a log scale from 20 Hz to 20 kHz, level as colour.
#pragma once

#include <string>

#include "tools/SoundCheck.h"

namespace soundcheck {

// Writes the picture of the chord, staccato and bass parts to `path`, with
// a title line and a line of figures above it. False when the file could
// not be written.
bool writeSpectrogram(const std::string& path, const Recording& recording,
                      const std::string& title, const std::string& figures);

}  // namespace soundcheck
