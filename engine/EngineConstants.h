// Numbers the engine's arithmetic shares, each defined once.
#pragma once

#include <cstdint>

constexpr double kPi = 3.14159265358979323846;

// A semitone as the sound was designed with it: the literal, not 2^(1/12).
constexpr double kSemitoneRatio = 1.059463094359;

// A control tick (LFO, filter envelope, cutoff smoothing, glide) runs every
// 33rd sample, while the rates it steps with are computed for 32 samples'
// worth: the tick's own sample is not counted. Both belong to the sound.
constexpr int32_t kTickInterval = 33;
constexpr double kTickRateSamples = 32.0;
