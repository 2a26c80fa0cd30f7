// What rendering takes from the engine: the values fixed for a block, the
// LFO's modulation of the moment, and the shared noise generator.
#pragma once

#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Engine.h"
#include "engine/VoicePath.h"

BlockValues blockValues(const Engine& e);
Modulation modulation(const Engine& e);

// The next noise sample at the given amplitude; `state` is the generator's.
PELQA_INLINE double nextNoise(int32_t& state, double amplitude) {
    uint32_t s = static_cast<uint32_t>(state);
    s = s * 196314165u + 907633515u;
    state = static_cast<int32_t>(s);
    // 23 random mantissa bits under the exponent of 2.0: uniform in [2, 4).
    const uint32_t bits = 0x40000000u + (s & 0x7FFFFFu);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return (static_cast<double>(value) - 3.0) * amplitude;
}

// Whatever values a host stored, it gets no NaN and no infinity: such a
// sample (and, in single precision, a finite double too large for a float)
// is delivered as 0. Normal samples pass unchanged.
template <typename Sample>
PELQA_INLINE Sample deliverable(double value) {
    if (std::fabs(value) <= static_cast<double>(std::numeric_limits<Sample>::max()))
        return static_cast<Sample>(value);
    return Sample(0);
}
