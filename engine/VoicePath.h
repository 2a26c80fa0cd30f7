// The voice path: what one sounding voice computes for one sample.
//
// Theory. Each oscillator produces a train of band-limited pulses, one
// sinc pulse level * sin(a)/a per cycle. The argument a climbs from just
// above 0 to a turning point argMax = pi * m, m a half-integer (the whole
// number nearest the half-period L, less one half), in about L samples,
// then falls back below 1 in about L more: one cycle lasts 2L samples,
// which is why pitch is held everywhere as a half-period in samples. The
// step argMax / L makes sin(a) pass through m half-waves per half-period,
// so the pulse holds energy up to about m / L of the Nyquist frequency and
// no further: band-limited by construction. sin(a) comes from the
// recursion sin(a + s) = 2 cos(s) sin(a) - sin(a - s); since argMax is pi
// times a half-integer, sin(2 argMax - a) = sin(a), so the recursion runs
// straight through the turn while only the divisor falls. A new cycle
// starts at -x, which puts the pulse centre between samples at its exact
// fractional place; sin and cos run only there.
//
// A pulse train minus its mean (the DC term -level / 2m per sample)
// integrates to a sawtooth. Oscillator 2 enters the leaky integrator with
// the opposite sign, so two trains of one pitch make a pulse wave whose
// width is their phase offset, and two pitches a mix of two sawtooths.
// Noise is added after the integrator, then a two-pole state-variable
// low-pass with a cubic soft limit on its band state shapes the sum, and
// the amplitude envelope scales it.
//
// Control-rate work (attack end, filter envelope, cutoff smoothing, filter
// coefficient, glide) runs only on tick samples, every 33rd sample.
//
// Every expression keeps the operand order of its formula: the output is
// meant to be reproducible to the last bit on any conforming compiler
// (no fast-math, no contraction into fused multiply-adds).
#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/EngineConstants.h"
#include "engine/Voice.h"

#if defined(__GNUC__)
#define PELQA_COLD __attribute__((noinline, cold))
#define PELQA_INLINE inline __attribute__((always_inline))
#else
#define PELQA_COLD
#define PELQA_INLINE inline
#endif

// The soft limit's factor is the single-precision 0.2.
constexpr double kSaturation = static_cast<double>(0.2f);
// A voice whose level is at or below this neither sounds nor changes.
constexpr double kSoundingLevel = 0.001;

// Values that stay fixed for one rendered block.
struct BlockValues {
    double noiseAmp = 0;       // noise amplitude
    double periodBend = 1;     // multiplies the oscillators' half-periods
    double cutoffBend = 1;     // multiplies the filter coefficient
    double glide = 1;          // per tick
    double envDepth = 0;       // filter envelope depth, natural-log cutoff units
    double q = 0;              // filter damping
    double coefLimit = 0;      // upper bound of the filter coefficient
    double ampDecayRate = 0;   // per sample
    double ampSustainLevel = 0;
    double filterDecayRate = 0;  // per tick
    double filterSustainLevel = 0;
};

// LFO-derived values, recomputed at every tick.
struct Modulation {
    double cutoffTarget = 0;  // natural-log cutoff the smoothing moves towards
    double mod1 = 1;          // oscillator 1 half-period factor
    double mod2 = 1;          // oscillator 2 half-period factor
};

// The members of oscillator 1 or 2 of a voice, chosen at compile time so
// that both share one step function.
template <int N>
struct Osc;
template <>
struct Osc<1> {
    static double& arg(Voice& v) { return v.osc1Arg; }          // radians
    static double& argMax(Voice& v) { return v.osc1ArgMax; }    // radians
    static double& argStep(Voice& v) { return v.osc1ArgStep; }  // radians per sample, signed
    static double& sinA(Voice& v) { return v.osc1SinA; }        // newest sine value, scaled
    static double& sinB(Voice& v) { return v.osc1SinB; }        // previous sine value
    static double& sinCoef(Voice& v) { return v.osc1SinCoef; }  // 2 cos(step)
    static double& dc(Voice& v) { return v.osc1Dc; }            // per sample
    static double level(const Voice& v) { return v.osc1Level; }
    static double& startHalfPeriod(Voice& v) { return v.osc1StartHalfPeriod; }
    static double& step(Voice& v) { return v.osc1Step; }
};
template <>
struct Osc<2> {
    static double& arg(Voice& v) { return v.osc2Arg; }
    static double& argMax(Voice& v) { return v.osc2ArgMax; }
    static double& argStep(Voice& v) { return v.osc2ArgStep; }
    static double& sinA(Voice& v) { return v.osc2SinA; }
    static double& sinB(Voice& v) { return v.osc2SinB; }
    static double& sinCoef(Voice& v) { return v.osc2SinCoef; }
    static double& dc(Voice& v) { return v.osc2Dc; }
    static double level(const Voice& v) { return v.osc2Level; }
    static double& startHalfPeriod(Voice& v) { return v.osc2StartHalfPeriod; }
    static double& step(Voice& v) { return v.osc2Step; }
};

// Begins a new cycle at argument -x with half-period `halfPeriod` samples.
// Out of line: it runs once per cycle and holds the transcendental calls.
template <int N>
double startCycle(Voice& v, double x, double halfPeriod);

// One oscillator sample within a cycle (the new argument x is above 1):
// fold at the turning point, advance the sine recursion, divide. The
// register loops do the same for both oscillators at once in vector lanes
// (oscillatorStepsLocal below) with the same fold; the two must stay
// operation for operation alike, which the render tests check bit for bit.
// Past the turning point the argument folds back and runs down again.
PELQA_INLINE void foldAtTurn(double& x, double& argStep, double argMax) {
    if (x > argMax) {
        x = 2.0 * argMax - x;
        argStep = -argStep;
    }
}

PELQA_INLINE double pulseStep(double x, double& arg, double& argStep, double argMax,
                              double& sinA, double& sinB, double sinCoef) {
    if (__builtin_expect(x > argMax, 0)) foldAtTurn(x, argStep, argMax);
    arg = x;
    const double s = sinCoef * sinA - sinB;
    sinB = sinA;
    sinA = s;
    return s / x;
}

// One oscillator sample.
template <int N>
PELQA_INLINE double oscillatorStep(Voice& v, double halfPeriod) {
    using O = Osc<N>;
    const double x = O::arg(v) + O::argStep(v);
    if (!(x > 1.0)) return startCycle<N>(v, x, halfPeriod);
    return pulseStep(x, O::arg(v), O::argStep(v), O::argMax(v), O::sinA(v), O::sinB(v),
                     O::sinCoef(v));
}

// The filter coefficient's upper bound, lower the more damping there is.
PELQA_INLINE void boundFilterCoef(Voice& v, const BlockValues& b) {
    if (v.filterCoef > b.coefLimit) v.filterCoef = b.coefLimit;
}

// The values every sample of a voice carries into the next through one
// long chain of dependent arithmetic. A loop that renders a lone voice
// keeps them in registers from sample to sample.
// The same arithmetic runs on one voice (T = double) and on several voices
// side by side in vector lanes (T a vector of doubles), one voice a lane.
template <typename T>
struct ChainOf {
    T integrator, ampEnv, filterLow, filterBand, filterPrevIn;
};
using VoiceChain = ChainOf<double>;

PELQA_INLINE VoiceChain loadChain(const Voice& v) {
    return {v.integrator, v.ampEnv, v.filterLow, v.filterBand, v.filterPrevIn};
}

PELQA_INLINE void storeChain(Voice& v, const VoiceChain& h) {
    v.integrator = h.integrator;
    v.ampEnv = h.ampEnv;
    v.filterLow = h.filterLow;
    v.filterBand = h.filterBand;
    v.filterPrevIn = h.filterPrevIn;
}

// Integrator and amplitude envelope of one sample; `input` gets the
// filter's input (the noise is added after the integrator, not stored in
// it). Vectors pass by reference only: code built for wider registers calls
// these, and a vector passed by value would cross between instruction sets.
template <typename T>
PELQA_INLINE void integrateInto(T& input, ChainOf<T>& h, const T& dc1, const T& r1, const T& dc2,
                                const T& r2, const T& ampRate, const T& ampTarget,
                                const T& noise) {
    h.integrator = 0.997 * h.integrator + dc1 + r1 - dc2 - r2;
    h.ampEnv += ampRate * (ampTarget - h.ampEnv);
    input = h.integrator + noise;
}

// The filter with coefficient c and damping q on input x, its band state
// soft-limited; `out` gets the voice's output at the envelope's level.
template <typename T>
PELQA_INLINE void filterSampleInto(T& out, ChainOf<T>& h, const T& c, const T& q, const T& x) {
    const T low = h.filterLow + c * h.filterBand;
    T band = h.filterBand - c * (low + q * h.filterBand - x - h.filterPrevIn);
    band -= kSaturation * band * band * band;
    h.filterLow = low;
    h.filterBand = band;
    h.filterPrevIn = x;
    out = h.ampEnv * low;
}

PELQA_INLINE double integrate(VoiceChain& h, double dc1, double r1, double dc2, double r2,
                              double ampRate, double ampTarget, double noise) {
    double input;
    integrateInto(input, h, dc1, r1, dc2, r2, ampRate, ampTarget, noise);
    return input;
}

PELQA_INLINE double filterSample(VoiceChain& h, double c, double q, double x) {
    double out;
    filterSampleInto(out, h, c, q, x);
    return out;
}

// The two oscillators' samples of one voice.
struct OscillatorPair {
    double r1, r2;
};

// The oscillators' half-periods of the moment, in samples: they change only
// on ticks (glide, vibrato) and with the block (bend).
PELQA_INLINE double halfPeriod1(const Voice& v, const BlockValues& b, const Modulation& m) {
    return v.period * m.mod1 * b.periodBend;
}
PELQA_INLINE double halfPeriod2(const Voice& v, const BlockValues& b, const Modulation& m) {
    return v.osc2Ratio * v.period * m.mod2 * b.periodBend;
}

PELQA_INLINE OscillatorPair oscillatorSteps(Voice& v, const BlockValues& b, const Modulation& m) {
    const double r1 = oscillatorStep<1>(v, halfPeriod1(v, b, m));
    const double r2 = oscillatorStep<2>(v, halfPeriod2(v, b, m));
    return {r1, r2};
}

// The rest of one sample of one voice, after its oscillators, with its
// chain values held in `h`; returns the voice's contribution to the sum.
// `fz` is the block's working cutoff, moved by every voice on a tick.
template <bool Tick>
PELQA_INLINE double chainStep(Voice& v, VoiceChain& h, OscillatorPair r, const BlockValues& b,
                              const Modulation& m, double noise, double& fz) {
    const double x = integrate(h, v.osc1Dc, r.r1, v.osc2Dc, r.r2, v.ampRate, v.ampTarget, noise);

    if (Tick) {
        // The attack aims at 2.0, so the sum passes 3.0 only once the level
        // has passed 1.0, and in no other stage.
        if (h.ampEnv + v.ampTarget > 3.0) {
            v.ampRate = b.ampDecayRate;
            v.ampTarget = b.ampSustainLevel;
        }
        v.filterEnv += v.filterEnvRate * (v.filterEnvTarget - v.filterEnv);
        if (v.filterEnv + v.filterEnvTarget > 3.0) {
            v.filterEnvRate = b.filterDecayRate;
            v.filterEnvTarget = b.filterSustainLevel;
        }
        fz += 0.005 * (m.cutoffTarget - fz);
        v.filterCoef = std::exp(b.envDepth * v.filterEnv + fz) * v.filterKey * b.cutoffBend;
        if (v.filterCoef < 0.005) v.filterCoef = 0.005;
        // Upward glides (falling half-period) take a second step.
        v.period += b.glide * (v.targetPeriod - v.period);
        if (v.period > v.targetPeriod) v.period += b.glide * (v.targetPeriod - v.period);
    }

    // The coefficient is bounded every sample it is used. It changes only
    // here on ticks, and the bound only with the block, so between ticks
    // the bound applied when the voice was listed for the run still holds.
    if (Tick) boundFilterCoef(v, b);
    return filterSample(h, v.filterCoef, b.q, x);
}

// One sample of one voice, its state wholly in the voice. The chain values
// are read after the oscillators, whose cycle start calls out.
template <bool Tick>
PELQA_INLINE double voiceStep(Voice& v, const BlockValues& b, const Modulation& m, double noise,
                              double& fz) {
    const OscillatorPair r = oscillatorSteps(v, b, m);
    VoiceChain h = loadChain(v);
    const double out = chainStep<Tick>(v, h, r, b, m, noise, fz);
    storeChain(v, h);
    return out;
}

// The two oscillators' state held in locals for a run of samples, side by
// side in the two lanes of a vector register (lane 0 oscillator 1, lane 1
// oscillator 2): one vector operation does the same scalar operation for
// both, with the same result bit for bit, and a single divide serves both.
// A run between two ticks changes only the values the per-sample step
// changes; a cycle start works on the voice itself.
typedef double Lanes __attribute__((vector_size(16)));

struct OscPairLocal {
    Lanes arg, argMax, argStep, sinA, sinB, sinCoef;
    double dc1, dc2;
};

PELQA_INLINE OscPairLocal loadOscillators(const Voice& v) {
    return {Lanes{v.osc1Arg, v.osc2Arg},       Lanes{v.osc1ArgMax, v.osc2ArgMax},
            Lanes{v.osc1ArgStep, v.osc2ArgStep}, Lanes{v.osc1SinA, v.osc2SinA},
            Lanes{v.osc1SinB, v.osc2SinB},     Lanes{v.osc1SinCoef, v.osc2SinCoef},
            v.osc1Dc,                          v.osc2Dc};
}

PELQA_INLINE void storeOscillators(Voice& v, const OscPairLocal& o) {
    v.osc1Arg = o.arg[0];
    v.osc2Arg = o.arg[1];
    v.osc1ArgStep = o.argStep[0];
    v.osc2ArgStep = o.argStep[1];
    v.osc1SinA = o.sinA[0];
    v.osc2SinA = o.sinA[1];
    v.osc1SinB = o.sinB[0];
    v.osc2SinB = o.sinB[1];
}

// Which lanes of a are greater than those of b, one bit a lane.
PELQA_INLINE int laneBits(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return _mm_movemask_pd(_mm_cmpgt_pd(a, b));
#else
    return (a[0] > b[0] ? 1 : 0) | (a[1] > b[1] ? 2 : 0);
#endif
}

// The next argument of both oscillators, before folding.
PELQA_INLINE Lanes nextArgs(const OscPairLocal& o) { return o.arg + o.argStep; }

// True when neither oscillator starts a new cycle in the voice's next sample.
PELQA_INLINE bool noCycleStarts(const OscPairLocal& o) {
    return laneBits(nextArgs(o), Lanes{1.0, 1.0}) == 3;
}

// pulseStep for both oscillators, in a sample where neither starts a cycle.
PELQA_INLINE Lanes oscillatorStepsLocal(OscPairLocal& o) {
    Lanes x = nextArgs(o);
    if (__builtin_expect(laneBits(x, o.argMax) != 0, 0)) {
        for (int k = 0; k < 2; ++k) {
            double lane = x[k], step = o.argStep[k];
            foldAtTurn(lane, step, o.argMax[k]);
            x[k] = lane;
            o.argStep[k] = step;
        }
    }
    o.arg = x;
    const Lanes s = o.sinCoef * o.sinA - o.sinB;
    o.sinB = o.sinA;
    o.sinA = s;
    return s / x;
}

// Everything one voice carries from sample to sample between two ticks,
// with the values that stay fixed there, as locals.
struct VoiceLocal {
    Voice* v;
    OscPairLocal o;
    VoiceChain h;
    double coef, ampRate, ampTarget;
};

PELQA_INLINE VoiceLocal loadVoice(Voice& v) {
    VoiceLocal l;
    l.v = &v;
    l.o = loadOscillators(v);
    l.h = loadChain(v);
    l.coef = v.filterCoef;
    l.ampRate = v.ampRate;
    l.ampTarget = v.ampTarget;
    return l;
}

PELQA_INLINE void storeVoice(const VoiceLocal& l) {
    storeOscillators(*l.v, l.o);
    storeChain(*l.v, l.h);
}

// One sample of a voice between ticks in which no cycle starts, all of its
// state in `l`: the operations of voiceStep<false> in the same order.
PELQA_INLINE double localStep(VoiceLocal& l, double q, double noise) {
    const Lanes r = oscillatorStepsLocal(l.o);
    const double x = integrate(l.h, l.o.dc1, r[0], l.o.dc2, r[1], l.ampRate, l.ampTarget, noise);
    return filterSample(l.h, l.coef, q, x);
}

// True when every value of the voice is a finite number.
bool voiceIsFinite(const Voice& v);
