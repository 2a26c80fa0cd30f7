// One voice's state. Pitches are half-periods in samples.
#pragma once

#include <cstdint>
#include <limits>

struct Voice {
    double period = 0;       // half-period of oscillator 1, samples
    double osc1Arg = 0;      // sinc argument, radians
    double osc1ArgMax = 0;   // turning point of the argument, radians
    double osc1ArgStep = 1.0;  // radians per sample, signed
    double osc1SinA = 0, osc1SinB = 0, osc1SinCoef = 0, osc1Dc = 0;
    double osc2Ratio = 0;    // oscillator 2 half-period / period
    double osc2Arg = 0, osc2ArgMax = 0, osc2ArgStep = 1.0;
    double osc2SinA = 0, osc2SinB = 0, osc2SinCoef = 0, osc2Dc = 0;
    double filterKey = 0;    // key and velocity factor of the cutoff, per sample
    double filterCoef = 0;
    double filterLow = 0, filterBand = 0, filterPrevIn = 0;
    double integrator = 0;
    double ampEnv = 0;
    double ampRate = 0.99;   // per sample
    double ampTarget = 0;    // 2.0 marks the attack
    double filterEnv = 0;
    double filterEnvRate = 0;  // per control tick
    double filterEnvTarget = 0;
    double osc1Level = 0, osc2Level = 0;
    double targetPeriod = 0;  // half-period of the held note, samples
    int32_t note = 0;         // > 0 key down, 0 free or released, -1 held by the pedal
    // The half-period and step of each oscillator's last cycle start: a
    // start with the same half-period finds argMax, step, sinCoef and dc as
    // that one left them. NaN (never equal) when they must be recomputed.
    double osc1StartHalfPeriod = std::numeric_limits<double>::quiet_NaN();
    double osc2StartHalfPeriod = std::numeric_limits<double>::quiet_NaN();
    double osc1Step = 0, osc2Step = 0;
};
