// The voice loops between two ticks, each holding its voices' state in
// registers from sample to sample (Render.cpp schedules them).
//
// On x86-64 the same loops are built three times: for any processor, for
// processors with AVX (three-operand instructions, fewer register copies),
// and for processors with AVX-512, whose 32 vector registers hold the state
// of two voices with nothing spilled to the stack inside the loop. All
// execute the same double operations in the same order, so they give the
// same bits; the fastest the processor reports is used.
#pragma once

#include <cstdint>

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
