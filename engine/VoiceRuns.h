// The voice loops between two ticks, each holding its voices' state in
// registers from sample to sample (Render.cpp schedules them).
//
// On x86-64 there are three builds: for processors with AVX-512, eight
// voices side by side in the lanes of a register (LaneBuilds.h), and one or
// two voices at a time in loops whose 32 registers hold their state; for
// processors with AVX, four voices in lanes and the same small loops in
// three-operand form; for any processor, the small loops alone. A fourth,
// voice by voice, runs every sample through the plain voice step: the
// reference the others are checked against. All execute the same double
// operations in the same order, so they give the same bits; the fastest
// the processor reports is used.
#pragma once

#include <cstdint>

#include "engine/LaneBuilds.h"
#include "engine/Voice.h"

struct VoiceRuns {
    // Samples [i, n) of k + 1 voices side by side (group[k], at most
    // kMostVoices), added to sum[i]; they stop before the first sample in
    // which a sounding voice starts an oscillator cycle and return where
    // they stopped.
    static constexpr int32_t kMostVoices = 2;
    int32_t (*group[kMostVoices])(Voice* const* voices, double q, const double* noise,
                                  double* sum, int32_t i, int32_t n);
    // A lone voice straight into the output, drawing the noise itself; stops
    // the same way, with that sample's noise not yet drawn.
    int32_t (*loneFloat)(Voice& v, double q, double noiseAmp, double gain, int32_t& noiseState,
                         float* left, float* right, int32_t pos, int32_t to);
    int32_t (*loneDouble)(Voice& v, double q, double noiseAmp, double gain,
                          int32_t& noiseState, double* left, double* right, int32_t pos,
                          int32_t to);
    // Voices in vector lanes, `laneWidth` at a time, for a stretch of at
    // least `lanesFrom` voices (nullptr where the build has no lanes).
    LaneStretch lanes;
    int32_t laneWidth;
    int32_t lanesFrom;
    const char* name;
};

// The loops for this processor. Any thread.
const VoiceRuns& voiceRuns();

// How many builds of the loops this processor runs; build 0 is the fastest
// (what voiceRuns() answers by default), the last one runs anywhere.
int32_t voiceRunsBuilds();
// Makes voiceRuns() answer the given build, so that tests and benchmarks
// can compare them (an index out of range chooses build 0); returns its name.
const char* chooseVoiceRuns(int32_t build);

inline int32_t runLone(const VoiceRuns& runs, Voice& v, double q, double noiseAmp, double gain,
                       int32_t& noiseState, float* left, float* right, int32_t pos, int32_t to) {
    return runs.loneFloat(v, q, noiseAmp, gain, noiseState, left, right, pos, to);
}
inline int32_t runLone(const VoiceRuns& runs, Voice& v, double q, double noiseAmp, double gain,
                       int32_t& noiseState, double* left, double* right, int32_t pos,
                       int32_t to) {
    return runs.loneDouble(v, q, noiseAmp, gain, noiseState, left, right, pos, to);
}
