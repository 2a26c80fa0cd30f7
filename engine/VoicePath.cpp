// The oscillator's cycle start and the voice health check; the per-sample
// step is inline in VoicePath.h.
#include "engine/VoicePath.h"

#include <cstring>

namespace {

// The same bits: a cached shape may be reused only for exactly the same
// half-period (0.0 and -0.0 give steps of opposite infinities).
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

template <int N>
PELQA_COLD double startCycle(Voice& v, double x, double halfPeriod) {
    using O = Osc<N>;
    const double level = O::level(v);
    const double arg = -x;
    // The shape of a cycle depends only on its half-period and level. Both
    // stay the same from one start to the next unless a tick moved the
    // pitch (glide, vibrato, bend) or a note began, so the last start's
    // values are mostly still in place and cos need not run again.
    if (!sameBits(halfPeriod, O::startHalfPeriod(v))) {
        const double m = std::floor(halfPeriod + 0.5) - 0.5;  // half-waves per half-period
        const double argMax = kPi * m;
        O::step(v) = argMax / halfPeriod;
        O::dc(v) = -0.5 * level / m;
        O::argMax(v) = argMax;
        O::sinCoef(v) = 2.0 * std::cos(O::step(v));
        O::startHalfPeriod(v) = halfPeriod;
    }
    const double step = O::step(v);
    O::arg(v) = arg;
    O::argStep(v) = step;
    O::sinA(v) = level * std::sin(arg);
    O::sinB(v) = level * std::sin(arg - step);
    // Close to the pulse centre sin(a)/a is taken as its limit 1.
    if (arg * arg > 0.1) return O::sinA(v) / arg;
    return level;
}

template double startCycle<1>(Voice&, double, double);
template double startCycle<2>(Voice&, double, double);

bool voiceIsFinite(const Voice& v) {
    const double values[] = {
        v.period,     v.osc1Arg,     v.osc1ArgMax,  v.osc1ArgStep, v.osc1SinA,     v.osc1SinB,
        v.osc1SinCoef, v.osc1Dc,     v.osc2Ratio,   v.osc2Arg,     v.osc2ArgMax,   v.osc2ArgStep,
        v.osc2SinA,   v.osc2SinB,    v.osc2SinCoef, v.osc2Dc,      v.filterKey,    v.filterCoef,
        v.filterLow,  v.filterBand,  v.filterPrevIn, v.integrator, v.ampEnv,       v.ampRate,
        v.ampTarget,  v.filterEnv,   v.filterEnvRate, v.filterEnvTarget, v.osc1Level, v.osc2Level,
        v.targetPeriod};
    // The cycle-shape cache is left out: NaN there means "work it out anew",
    // and the step it keeps is also in argStep.
    static_assert(sizeof(values) / sizeof(values[0]) == 31, "a voice holds 31 sound values");
    // x - x is 0 for every finite x and NaN for infinities and NaN; the sum
    // stays 0 only when all are finite.
    double sum = 0;
    for (double value : values) sum += value - value;
    return sum == 0;
}
