// Voices side by side in the lanes of vector registers, one voice a lane:
// every lane does exactly the double operations of the voice path
// (VoicePath.h), in the same order, so each voice gets the bits it gets on
// its own; the voices' outputs are then added to the sum in list order.
// Between events the lanes' state lives in a LaneBank, not in the voices;
// the voices hold what only a cycle start or a tick reads and writes.
//
// Include this only from a file that has chosen its instruction set with
// `#pragma GCC target` and defined `LaneOps` and PELQA_LANE_STRETCH (the
// name of its entry in LaneBuilds.h) before it (LanesAvx512.cpp,
// LanesAvx.cpp): each such file gets its own copy, compiled for its
// processors, in an unnamed namespace so the copies never meet.
//
// LaneOps supplies W (lanes), the vector type V of W doubles, and
//   greater(a, b)     one bit a lane, set where a > b (false for NaN)
//   select(m, a, b)   a in the lanes whose bit is set in m, else b
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/BlockSetup.h"

namespace {

using V = LaneOps::V;
constexpr int kW = LaneOps::W;
using Mask = uint32_t;

PELQA_INLINE V splat(double x) { return V{} + x; }

// W doubles in memory, to take single lanes out of a register.
struct LaneArray {
    double at[kW];
};
PELQA_INLINE V loadLanes(const LaneArray& a) {
    V v;
    std::memcpy(&v, a.at, sizeof v);
    return v;
}
PELQA_INLINE LaneArray storeLanes(V v) {
    LaneArray a;
    std::memcpy(a.at, &v, sizeof v);
    return a;
}

// One value of every lane's voice, put together in registers: written to
// memory lane by lane and read back whole, the read would have to wait
// until the writes reached the cache.
template <typename T, std::size_t... K>
PELQA_INLINE V gatherLanes(Voice* const* lanes, T Voice::*field, std::index_sequence<K...>) {
    return V{(lanes[K]->*field)...};
}
template <typename T>
PELQA_INLINE V gatherLanes(Voice* const* lanes, T Voice::*field) {
    return gatherLanes(lanes, field, std::make_index_sequence<kW>());
}

// One oscillator of every lane.
struct OscLanes {
    V arg, argStep, argMax, sinA, sinB, sinCoef, dc;
};

// pulseStep in every lane: fold at the turning point, the sine recursion,
// the divide. Lanes that start a cycle compute nonsense here, replaced by
// startCycles below.
PELQA_INLINE V pulseSteps(OscLanes& o, V x, Mask turns) {
    if (__builtin_expect(turns != 0, 0)) {
        x = LaneOps::select(turns, 2.0 * o.argMax - x, x);
        o.argStep = LaneOps::select(turns, -o.argStep, o.argStep);
    }
    o.arg = x;
    const V s = o.sinCoef * o.sinA - o.sinB;
    o.sinB = o.sinA;
    o.sinA = s;
    return s / x;
}

// The lanes in `starts` begin a new cycle at their argument x: the voice's
// own startCycle runs for each (the sine and cosine calls are the library's,
// as everywhere), and its new shape comes back into the lane with the
// sample it returned in r. Each value is broadcast into its lane under a
// mask: writing lanes through memory and reading the register back whole
// would wait for the writes to reach the cache.
template <int N>
PELQA_INLINE void startCycles(Voice* const* voices, Mask starts, const BlockValues& b,
                              const Modulation& m, OscLanes& o, V x, V& r) {
    using O = Osc<N>;
    const LaneArray xs = storeLanes(x);
    for (; starts != 0; starts &= starts - 1) {
        const int k = __builtin_ctz(starts);
        const Mask lane = 1u << k;
        Voice& v = *voices[k];
        const double hp = N == 1 ? halfPeriod1(v, b, m) : halfPeriod2(v, b, m);
        r = LaneOps::select(lane, splat(startCycle<N>(v, xs.at[k], hp)), r);
        o.arg = LaneOps::select(lane, splat(O::arg(v)), o.arg);
        o.argStep = LaneOps::select(lane, splat(O::argStep(v)), o.argStep);
        o.argMax = LaneOps::select(lane, splat(O::argMax(v)), o.argMax);
        o.sinA = LaneOps::select(lane, splat(O::sinA(v)), o.sinA);
        o.sinB = LaneOps::select(lane, splat(O::sinB(v)), o.sinB);
        o.sinCoef = LaneOps::select(lane, splat(O::sinCoef(v)), o.sinCoef);
        o.dc = LaneOps::select(lane, splat(O::dc(v)), o.dc);
    }
}

// Everything the lanes carry from sample to sample between two ticks.
struct LaneVoices {
    OscLanes o1, o2;
    ChainOf<V> h;
    V coef, ampRate, ampTarget;
};

// One register of lanes in the bank, starting at column `first`: each value
// as a row of the bank, and back, the latter only in the lanes of `lanes`
// (the others keep what the bank holds).
struct BankRows {
    double* first;  // value 0 of the register's first lane

    BankRows(LaneBank& bank, int32_t column) : first(bank.row(LaneBank::Field(0)) + column) {}

    PELQA_INLINE V get(LaneBank::Field f) const {
        V v;
        std::memcpy(&v, first + f * LaneBank::kColumns, sizeof v);
        return v;
    }
    PELQA_INLINE void put(LaneBank::Field f, Mask lanes, V v) const {
        const V merged = LaneOps::select(lanes, v, get(f));
        std::memcpy(first + f * LaneBank::kColumns, &merged, sizeof merged);
    }
};

template <int N>
PELQA_INLINE OscLanes loadOsc(const BankRows& rows) {
    using B = LaneBank;
    constexpr int d = N == 1 ? 0 : B::kArg2 - B::kArg1;
    return {rows.get(B::Field(B::kArg1 + d)),  rows.get(B::Field(B::kArgStep1 + d)),
            rows.get(B::Field(B::kArgMax1 + d)), rows.get(B::Field(B::kSinA1 + d)),
            rows.get(B::Field(B::kSinB1 + d)), rows.get(B::Field(B::kSinCoef1 + d)),
            rows.get(B::Field(B::kDc1 + d))};
}

template <int N>
PELQA_INLINE void storeOsc(const BankRows& rows, Mask lanes, const OscLanes& o) {
    using B = LaneBank;
    constexpr int d = N == 1 ? 0 : B::kArg2 - B::kArg1;
    rows.put(B::Field(B::kArg1 + d), lanes, o.arg);
    rows.put(B::Field(B::kArgStep1 + d), lanes, o.argStep);
    rows.put(B::Field(B::kArgMax1 + d), lanes, o.argMax);
    rows.put(B::Field(B::kSinA1 + d), lanes, o.sinA);
    rows.put(B::Field(B::kSinB1 + d), lanes, o.sinB);
    rows.put(B::Field(B::kSinCoef1 + d), lanes, o.sinCoef);
    rows.put(B::Field(B::kDc1 + d), lanes, o.dc);
}

PELQA_INLINE LaneVoices loadVoices(const BankRows& rows) {
    using B = LaneBank;
    LaneVoices l;
    l.o1 = loadOsc<1>(rows);
    l.o2 = loadOsc<2>(rows);
    l.h = {rows.get(B::kIntegrator), rows.get(B::kAmpEnv), rows.get(B::kFilterLow),
           rows.get(B::kFilterBand), rows.get(B::kFilterPrevIn)};
    l.coef = rows.get(B::kFilterCoef);
    l.ampRate = rows.get(B::kAmpRate);
    l.ampTarget = rows.get(B::kAmpTarget);
    return l;
}

// Writes the lanes in `lanes` back to the bank.
PELQA_INLINE void storeVoices(const BankRows& rows, Mask lanes, const LaneVoices& l) {
    using B = LaneBank;
    storeOsc<1>(rows, lanes, l.o1);
    storeOsc<2>(rows, lanes, l.o2);
    rows.put(B::kIntegrator, lanes, l.h.integrator);
    rows.put(B::kAmpEnv, lanes, l.h.ampEnv);
    rows.put(B::kFilterLow, lanes, l.h.filterLow);
    rows.put(B::kFilterBand, lanes, l.h.filterBand);
    rows.put(B::kFilterPrevIn, lanes, l.h.filterPrevIn);
    rows.put(B::kFilterCoef, lanes, l.coef);
    rows.put(B::kAmpRate, lanes, l.ampRate);
    rows.put(B::kAmpTarget, lanes, l.ampTarget);
}

// The voices of one register of lanes; lanes past the last voice hold an
// idle one, never sounding and never written.
PELQA_INLINE void laneVoices(Voice** lanes, Voice* const* voices, int32_t count, Voice* idle) {
    for (int k = 0; k < kW; ++k) lanes[k] = k < count ? voices[k] : idle;
}

// The oscillators of one sample of a register of lanes, those in `live`
// sounding, then the integrator: returns the filter's input.
PELQA_INLINE V laneInput(LaneVoices& l, Voice* const* lanes, Mask live, const BlockValues& b,
                         const Modulation& m, V noise) {
    const V one = splat(1.0);
    const V x1 = l.o1.arg + l.o1.argStep, x2 = l.o2.arg + l.o2.argStep;
    const Mask starts1 = live & ~LaneOps::greater(x1, one);
    const Mask starts2 = live & ~LaneOps::greater(x2, one);
    V r1 = pulseSteps(l.o1, x1, LaneOps::greater(x1, l.o1.argMax) & live & ~starts1);
    V r2 = pulseSteps(l.o2, x2, LaneOps::greater(x2, l.o2.argMax) & live & ~starts2);
    if (__builtin_expect((starts1 | starts2) != 0, 0)) {
        if (starts1 != 0) startCycles<1>(lanes, starts1, b, m, l.o1, x1, r1);
        if (starts2 != 0) startCycles<2>(lanes, starts2, b, m, l.o2, x2, r2);
    }
    V input;
    integrateInto(input, l.h, l.o1.dc, r1, l.o2.dc, r2, l.ampRate, l.ampTarget, noise);
    return input;
}

// The filter's output at the envelope's level, +0 in silent lanes: the sum
// starts at +0, so it is never -0, and x + 0 == x for every value it holds.
PELQA_INLINE V laneOutput(LaneVoices& l, Mask live, V q, V x) {
    V out;
    filterSampleInto(out, l.h, l.coef, q, x);
    return LaneOps::select(live, out, V{});
}

// The control-rate work of a tick sample in every lane (chainStep<true>):
// envelope stages, filter envelope, the filter coefficient from the
// smoothed cutoff each voice met (`fz`, one a lane, worked out in list
// order before the run) and glide. The values that change only here live
// in the voices (the sounding lanes' are written back at once), the rest
// in the lanes.
PELQA_INLINE void laneControl(LaneVoices& l, Voice* const* lanes, Mask live, const BlockValues& b,
                              const double* fz) {
    V env = gatherLanes(lanes, &Voice::filterEnv);
    V envRate = gatherLanes(lanes, &Voice::filterEnvRate);
    V envTarget = gatherLanes(lanes, &Voice::filterEnvTarget);
    const V key = gatherLanes(lanes, &Voice::filterKey);
    const V target = gatherLanes(lanes, &Voice::targetPeriod);
    V period = gatherLanes(lanes, &Voice::period);
    LaneArray fzLanes;
    for (int k = 0; k < kW; ++k) fzLanes.at[k] = (live >> k & 1u) != 0 ? fz[k] : 0.0;
    const V cutoff = loadLanes(fzLanes);

    const Mask attackEnds = LaneOps::greater(l.h.ampEnv + l.ampTarget, splat(3.0));
    l.ampRate = LaneOps::select(attackEnds, splat(b.ampDecayRate), l.ampRate);
    l.ampTarget = LaneOps::select(attackEnds, splat(b.ampSustainLevel), l.ampTarget);
    env += envRate * (envTarget - env);
    const Mask envAttackEnds = LaneOps::greater(env + envTarget, splat(3.0));
    envRate = LaneOps::select(envAttackEnds, splat(b.filterDecayRate), envRate);
    envTarget = LaneOps::select(envAttackEnds, splat(b.filterSustainLevel), envTarget);

    // exp is the library's, lane by lane, as in the voice step.
    const V exponent = splat(b.envDepth) * env + cutoff;
    const LaneArray e = storeLanes(exponent);
    V exps = exponent;
    for (Mask k = live; k != 0; k &= k - 1) {
        const int lane = __builtin_ctz(k);
        exps = LaneOps::select(1u << lane, splat(std::exp(e.at[lane])), exps);
    }
    V coef = exps * key * splat(b.cutoffBend);
    coef = LaneOps::select(LaneOps::greater(splat(0.005), coef), splat(0.005), coef);
    period += splat(b.glide) * (target - period);
    period = LaneOps::select(LaneOps::greater(period, target),
                             period + splat(b.glide) * (target - period), period);
    coef = LaneOps::select(LaneOps::greater(coef, splat(b.coefLimit)), splat(b.coefLimit), coef);
    l.coef = coef;

    const LaneArray out[4] = {storeLanes(env), storeLanes(envRate), storeLanes(envTarget),
                              storeLanes(period)};
    for (Mask k = live; k != 0; k &= k - 1) {
        const int lane = __builtin_ctz(k);
        Voice& v = *lanes[lane];
        v.filterEnv = out[0].at[lane];
        v.filterEnvRate = out[1].at[lane];
        v.filterEnvTarget = out[2].at[lane];
        v.period = out[3].at[lane];
    }
}

// Adds the voices' outputs of samples [0, played) to the sum, voice after
// voice in list order as the plain loop does. W samples go at once: their
// rows of lane outputs are turned into columns, one a voice, and added to
// the W sums side by side, column after column.
template <int Width>
PELQA_INLINE void addInListOrder(const double (*out)[Width], int32_t count, int32_t played,
                                 double* sum) {
    int32_t i = 0;
    for (; i + kW <= played; i += kW) {
        V acc;
        std::memcpy(&acc, sum + i, sizeof acc);
        for (int32_t from = 0; from < count; from += kW) {
            V rows[kW], columns[kW];
            for (int r = 0; r < kW; ++r) std::memcpy(&rows[r], &out[i + r][from], sizeof(V));
            LaneOps::transpose(rows, columns);
            const int32_t voices = count - from < kW ? count - from : kW;
            for (int32_t k = 0; k < voices; ++k) acc += columns[k];
        }
        std::memcpy(sum + i, &acc, sizeof acc);
    }
    for (; i < played; ++i) {
        double s = sum[i];
        for (int32_t k = 0; k < count; ++k) s += out[i][k];
        sum[i] = s;
    }
}

#if defined(__GNUC__)
#define PELQA_UNROLL_GROUPS _Pragma("GCC unroll 4")
#else
#define PELQA_UNROLL_GROUPS
#endif

// Samples [0, n) of up to G * W voices, G registers side by side so that
// their long chains of dependent arithmetic overlap, added to sum[i] in list
// order. Sample 0 is a tick sample when `tickFz` is given (the smoothed
// cutoff each voice meets there); the others lie before the next tick.
// Every sample is rendered here, cycle starts included.
template <int G>
PELQA_INLINE void laneStretch(Voice* const* voices, LaneBank& bank, int32_t first, int32_t count,
                              const BlockValues& b, const Modulation& m, const double* noise,
                              double* sum, int32_t n, const double* tickFz) {
    Voice idle;
    const V q = splat(b.q), sounding = splat(kSoundingLevel);
    Voice* lanes[G][kW];
    LaneVoices l[G];
    Mask live[G];
    PELQA_UNROLL_GROUPS for (int j = 0; j < G; ++j) {
        const int32_t from = j * kW;
        laneVoices(lanes[j], voices + from, count - from, &idle);
        l[j] = loadVoices(BankRows(bank, first + from));
        const Mask listed = count - from >= kW ? (1u << kW) - 1
                            : count > from    ? (1u << (count - from)) - 1
                                              : 0u;
        live[j] = LaneOps::greater(l[j].h.ampEnv, sounding) & listed;
    }
    double out[RenderScratch::kSamples][G * kW];
    int32_t i = 0;
    if (tickFz != nullptr && n > 0) {
        const V noiseNow = splat(noise[0]);
        PELQA_UNROLL_GROUPS for (int j = 0; j < G; ++j) {
            const V x = laneInput(l[j], lanes[j], live[j], b, m, noiseNow);
            laneControl(l[j], lanes[j], live[j], b, tickFz + j * kW);
            const V o = laneOutput(l[j], live[j], q, x);
            std::memcpy(&out[0][j * kW], &o, sizeof o);
        }
        i = 1;
    }
    for (; i < n; ++i) {
        // A voice at or below the sounding level stands still, so a lane
        // that falls silent is written back as it stands and leaves the run.
        Mask anyLive = 0;
        PELQA_UNROLL_GROUPS for (int j = 0; j < G; ++j) {
            const Mask still = LaneOps::greater(l[j].h.ampEnv, sounding) & live[j];
            if (__builtin_expect(still != live[j], 0)) {
                storeVoices(BankRows(bank, first + j * kW), live[j] & ~still, l[j]);
                live[j] = still;
            }
            anyLive |= still;
        }
        if (anyLive == 0) break;
        const V noiseNow = splat(noise[i]);
        PELQA_UNROLL_GROUPS for (int j = 0; j < G; ++j) {
            const V x = laneInput(l[j], lanes[j], live[j], b, m, noiseNow);
            const V o = laneOutput(l[j], live[j], q, x);
            std::memcpy(&out[i][j * kW], &o, sizeof o);
        }
    }
    PELQA_UNROLL_GROUPS for (int j = 0; j < G; ++j)
        storeVoices(BankRows(bank, first + j * kW), live[j], l[j]);
    addInListOrder(out, count, i, sum);
}

}  // namespace

// The build's entry, under the name its file chose.
__attribute__((noinline)) void PELQA_LANE_STRETCH(Voice* const* voices, LaneBank& bank,
                                                  int32_t first, int32_t count,
                                                  const BlockValues& b, const Modulation& m,
                                                  const double* noise, double* sum, int32_t n,
                                                  const double* tickFz) {
    // One register for a few voices, two side by side for more.
    if (count <= kW)
        laneStretch<1>(voices, bank, first, count, b, m, noise, sum, n, tickFz);
    else
        laneStretch<2>(voices, bank, first, count, b, m, noise, sum, n, tickFz);
}
