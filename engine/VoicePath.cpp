// The oscillator's cycle start and the voice health check; the per-sample
// step is inline in VoicePath.h.
#include "engine/VoicePath.h"

double startCycle(OscillatorRef osc, double x, double level, double halfPeriod) {
    osc.arg = -x;
    const double m = std::floor(halfPeriod + 0.5) - 0.5;  // half-waves per half-period
    osc.dc = -0.5 * level / m;
    osc.argMax = kPi * m;
    osc.argStep = osc.argMax / halfPeriod;
    osc.sinA = level * std::sin(osc.arg);
    osc.sinB = level * std::sin(osc.arg - osc.argStep);
    osc.sinCoef = 2.0 * std::cos(osc.argStep);
    // Close to the pulse centre sin(a)/a is taken as its limit 1.
    if (osc.arg * osc.arg > 0.1) return osc.sinA / osc.arg;
    return level;
}

bool voiceIsFinite(const Voice& v) {
    const double values[] = {
        v.period,     v.osc1Arg,     v.osc1ArgMax,  v.osc1ArgStep, v.osc1SinA,     v.osc1SinB,
        v.osc1SinCoef, v.osc1Dc,     v.osc2Ratio,   v.osc2Arg,     v.osc2ArgMax,   v.osc2ArgStep,
        v.osc2SinA,   v.osc2SinB,    v.osc2SinCoef, v.osc2Dc,      v.filterKey,    v.filterCoef,
        v.filterLow,  v.filterBand,  v.filterPrevIn, v.integrator, v.ampEnv,       v.ampRate,
        v.ampTarget,  v.filterEnv,   v.filterEnvRate, v.filterEnvTarget, v.osc1Level, v.osc2Level,
        v.targetPeriod};
    static_assert(sizeof(values) / sizeof(values[0]) == 31, "a voice holds 31 values");
    // x - x is 0 for every finite x and NaN for infinities and NaN; the sum
    // stays 0 only when all are finite.
    double sum = 0;
    for (double value : values) sum += value - value;
    return sum == 0;
}
