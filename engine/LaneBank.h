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

// The first 64-byte cache line inside an array of doubles, found at run
// time: registers read from it never straddle two lines, and no type needs
// an alignment beyond what plain new and malloc give.
constexpr int32_t kDoublesPerLine = 64 / sizeof(double);
inline double* firstCacheLine(double* storage) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(storage) / sizeof(double);
    return storage + (kDoublesPerLine - at % kDoublesPerLine) % kDoublesPerLine;
}

struct LaneBank {
    enum Field : int32_t {
        kArg1, kArgStep1, kArgMax1, kSinA1, kSinB1, kSinCoef1, kDc1,
        kArg2, kArgStep2, kArgMax2, kSinA2, kSinB2, kSinCoef2, kDc2,
        kIntegrator, kAmpEnv, kFilterLow, kFilterBand, kFilterPrevIn,
        kFilterCoef, kAmpRate, kAmpTarget,
        kFields
    };
    // Room for every voice plus one more register of the widest lanes, so
    // that the last register of a list reads inside the bank; a row is a
    // whole number of 64-byte cache lines.
    static constexpr int32_t kColumns = kMaxVoices + 8;

    // Value `f` of all listed voices; rows start on a cache line.
    double* row(Field f) { return firstCacheLine(storage) + f * kColumns; }
    const double* row(Field f) const { return const_cast<LaneBank*>(this)->row(f); }

    // Takes the values of `count` voices of a list, or gives them back.
    void load(Voice* const* list, int32_t count);
    void store(Voice* const* list, int32_t count) const;

private:
    double storage[kFields * kColumns + kDoublesPerLine - 1];
};
