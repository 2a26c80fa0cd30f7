/*
 * Reads the engine without changing it: blockValues copies the values held for a block, and
 * modulation computes the LFO's effect at its current phase.
 */
#include "engine/BlockSetup.h"

#include <cmath>

BlockValues blockValues(const Engine& e) {
    BlockValues b;
    b.noiseAmp = e.noiseLevel;
    b.periodBend = e.bendPeriodFactor;
    b.cutoffBend = e.bendRatio;
    b.glide = e.glideCoef;
    b.envDepth = e.filterEnvDepth;
    b.q = e.resonanceController * e.filterDamping;
    // The limit falls as q rises: q = 0 gives 1.97, q = 1 gives 1.12.
    b.coefLimit = 1.97 - 0.85 * b.q;
    b.ampDecayRate = e.ampDecayRate;
    b.ampSustainLevel = e.ampSustainLevel;
    b.filterDecayRate = e.filterDecayRate;
    b.filterSustainLevel = e.filterSustainLevel;
    return b;
}

Modulation modulation(const Engine& e) {
    const double lfo = std::sin(e.lfoPhase);
    Modulation m;
    m.cutoffTarget = e.cutoffBase + e.cutoffController + lfo * (e.pressure + e.filterLfoDepth);
    // At an LFO zero crossing both factors are 1, leaving the oscillators unmodulated.
    m.mod1 = 1 + lfo * (e.modWheel + e.osc1ModDepth);
    m.mod2 = 1 + lfo * (e.modWheel + e.osc2ModDepth);
    return m;
}
