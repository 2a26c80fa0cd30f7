// What rendering takes from the engine: the values fixed for a block, the
// LFO's modulation of the moment, and the shared noise generator.
#pragma once

#include <cstdint>
#include <cstring>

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
