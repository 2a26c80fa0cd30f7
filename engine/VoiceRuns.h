// The voice loops between two ticks, each holding its voices' state in
// registers from sample to sample (Render.cpp schedules them).
//
// Two builds of the same loops exist on x86-64: one for any processor, and
// one for processors with 32 vector registers (AVX-512), where the state of
// two voices fits in registers and nothing is spilled to the stack inside
// the loop. Both execute the same scalar double operations in the same
// order, so they give the same bits; the choice is made once, from what
// the processor reports.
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

// Which loops voiceRuns() answers: the fastest this processor runs (the
// default), or those for any processor, so that tests can compare both.
enum class VoiceRunsChoice { kFastest, kAnyProcessor };
void chooseVoiceRuns(VoiceRunsChoice choice);

inline int32_t runLone(const VoiceRuns& runs, Voice& v, double q, double noiseAmp, double gain,
                       int32_t& noiseState, float* left, float* right, int32_t pos, int32_t to) {
    return runs.loneFloat(v, q, noiseAmp, gain, noiseState, left, right, pos, to);
}
inline int32_t runLone(const VoiceRuns& runs, Voice& v, double q, double noiseAmp, double gain,
                       int32_t& noiseState, double* left, double* right, int32_t pos,
                       int32_t to) {
    return runs.loneDouble(v, q, noiseAmp, gain, noiseState, left, right, pos, to);
}
