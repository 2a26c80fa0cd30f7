// The state the voice lanes carry from sample to sample, kept for the
// length of a burst (the samples between two events) with each value of
// all listed voices side by side, list order. A run of lanes between two
// ticks then reads and writes whole registers; the voices themselves are
// read once when the burst begins and written once when it ends.
//
// Threads: the audio thread's alone, like the rest of the render scratch.
#pragma once

#include <cstdint>

#include "engine/Voice.h"
#include "program/Program.h"

struct LaneBank {
    enum Field : int32_t {
        kArg1, kArgStep1, kArgMax1, kSinA1, kSinB1, kSinCoef1, kDc1,
        kArg2, kArgStep2, kArgMax2, kSinA2, kSinB2, kSinCoef2, kDc2,
        kIntegrator, kAmpEnv, kFilterLow, kFilterBand, kFilterPrevIn,
        kFilterCoef, kAmpRate, kAmpTarget,
        kFields
    };
    // Room for every voice plus one more register of the widest lanes, so
    // that the last register of a list reads inside the bank.
    static constexpr int32_t kColumns = kMaxVoices + 8;
    alignas(64) double at[kFields][kColumns];

    // Takes the values of `count` voices of a list, or gives them back.
    void load(Voice* const* list, int32_t count);
    void store(Voice* const* list, int32_t count) const;
};
