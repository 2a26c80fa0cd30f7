// The builds of the voice lanes (VoiceLanes.h), one per instruction set,
// each in a file of its own compiled for its processors.
#pragma once

#include <cstdint>

#include "engine/LaneBank.h"
#include "engine/VoicePath.h"

// Samples [0, n) of `count` voices (at most the build's width) whose state
// is in the bank's columns from `first` on, added to sum[i] in list order.
// Sample 0 is a tick sample when `tickFz` is given: the smoothed cutoff each
// voice meets there, in list order; the others lie before the next tick.
using LaneStretch = void (*)(Voice* const* voices, LaneBank& bank, int32_t first, int32_t count,
                             const BlockValues& b, const Modulation& m, const double* noise,
                             double* sum, int32_t n, const double* tickFz);

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PELQA_X86_LANES 1
// Eight lanes, for processors with AVX-512 (F and VL).
void laneStretchAvx512(Voice* const* voices, LaneBank& bank, int32_t first, int32_t count,
                       const BlockValues& b, const Modulation& m, const double* noise,
                       double* sum, int32_t n, const double* tickFz);
// Four lanes, for processors with AVX (256-bit double arithmetic needs no more).
void laneStretchAvx(Voice* const* voices, LaneBank& bank, int32_t first, int32_t count,
                       const BlockValues& b, const Modulation& m, const double* noise,
                       double* sum, int32_t n, const double* tickFz);
#endif

// Opens and closes the region of a file built for the named instruction
// set (GCC's target pragma; clang's attribute region does the same).
#define PELQA_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define PELQA_TARGET_BEGIN(features) \
    PELQA_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define PELQA_TARGET_END PELQA_PRAGMA(clang attribute pop)
#else
#define PELQA_TARGET_BEGIN(features) PELQA_PRAGMA(GCC push_options) PELQA_PRAGMA(GCC target(features))
#define PELQA_TARGET_END PELQA_PRAGMA(GCC pop_options)
#endif
