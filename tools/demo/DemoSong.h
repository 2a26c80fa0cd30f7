// The bundled demo song, made by code so that the file in tools/demo and
// the copy built into the tool can never drift apart.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// A format 1 Standard MIDI File, 120 bpm, 14 bars (28 s) on channel 1:
// pad chords on program 0, a gliding mono lead on program 7 with
// overlapping notes, a bass line on program 15, and a closing pad chord.
std::vector<uint8_t> demoSongBytes();

}  // namespace demo
