#include "engine/VoiceRuns.h"

#include <atomic>

#include "engine/BlockSetup.h"

namespace {

// Between ticks the voices share nothing but the noise sample and the sum,
// so each voice runs through the stretch with its state in locals
// (registers) instead of passing through memory every sample, two voices
// side by side so that their long chains of dependent arithmetic overlap.
// The sum of every sample is still built in list order, and a voice is
// skipped exactly where it would be.
//
// The loops hold no call: a call would make the compiler keep every value
// in memory (on Linux no SSE register survives a call). They stop before a
// sample in which an oscillator starts a new cycle; the caller renders
// that sample on the voices themselves, with the transcendental calls.

// Samples of N voices side by side. Their arrays are unrolled away: every
// value lives in a register of its own where enough registers exist. Two
// voices are the most that pays: a third one's state no longer fits even
// in 32 registers, and its spills cost more than the overlap gains.
#if defined(__GNUC__)
#define PELQA_UNROLL _Pragma("GCC unroll 4")
#else
#define PELQA_UNROLL
#endif

template <int N>
PELQA_INLINE int32_t groupBody(Voice* const* voices, double q, const double* noise,
                               double* sum, int32_t i, int32_t n) {
    VoiceLocal l[N];
    PELQA_UNROLL for (int k = 0; k < N; ++k) l[k] = loadVoice(*voices[k]);
    for (; i < n; ++i) {
        // A voice at or below the sounding level stands still, so it stays there.
        bool sounding[N];
        bool cycleStarts = false;
        PELQA_UNROLL for (int k = 0; k < N; ++k) {
            sounding[k] = l[k].h.ampEnv > kSoundingLevel;
            cycleStarts |= sounding[k] && !noCycleStarts(l[k].o);
        }
        if (cycleStarts) break;
        double out = sum[i];
        PELQA_UNROLL for (int k = 0; k < N; ++k) {
            if (sounding[k]) out += localStep(l[k], q, noise[i]);
        }
        sum[i] = out;
    }
    PELQA_UNROLL for (int k = 0; k < N; ++k) storeVoice(l[k]);
    return i;
}

// A lone voice's chain is the whole critical path, so the noise and the
// output samples are made in the same loop, which leaves little else
// between one stretch and the next.
template <typename Sample>
PELQA_INLINE int32_t loneBody(Voice& v, double q, double noiseAmp, double gain,
                              int32_t& noiseRef, Sample* left, Sample* right, int32_t pos,
                              int32_t to) {
    VoiceLocal l = loadVoice(v);
    int32_t noiseState = noiseRef;
    for (; pos < to; ++pos) {
        const bool sounding = l.h.ampEnv > kSoundingLevel;
        if (sounding && !noCycleStarts(l.o)) break;
        const double noise = nextNoise(noiseState, noiseAmp);
        double out = 0;
        if (sounding) out += localStep(l, q, noise);
        left[pos] = right[pos] = deliverable<Sample>(out * gain);
    }
    storeVoice(l);
    noiseRef = noiseState;
    return pos;
}

// Out of line, and with no packing of scalar operations left to the
// compiler: the shuffles its pairing of voices needs cost more than they
// save (the two oscillators of a voice share vector lanes by design, see
// VoicePath.h). Two voices' state is more than the sixteen SSE registers
// hold; scheduling with an eye on register pressure spills a little less
// there.
#if defined(__GNUC__) && !defined(__clang__)
#define PELQA_RUN_OPTIONS \
    noinline, optimize("no-tree-slp-vectorize", "schedule-insns", "sched-pressure")
#elif defined(__GNUC__)
#define PELQA_RUN_OPTIONS noinline
#endif

// One set of loops compiled with the given attributes.
#define PELQA_DEFINE_RUNS(Set, attributes)                                                   \
    namespace Set {                                                                          \
    attributes int32_t one(Voice* const* v, double q, const double* noise, double* sum,      \
                           int32_t i, int32_t n) {                                           \
        return groupBody<1>(v, q, noise, sum, i, n);                                         \
    }                                                                                        \
    attributes int32_t two(Voice* const* v, double q, const double* noise, double* sum,      \
                           int32_t i, int32_t n) {                                           \
        return groupBody<2>(v, q, noise, sum, i, n);                                         \
    }                                                                                        \
    attributes int32_t loneFloat(Voice& v, double q, double amp, double gain, int32_t& ns,   \
                                 float* l, float* r, int32_t pos, int32_t to) {              \
        return loneBody(v, q, amp, gain, ns, l, r, pos, to);                                 \
    }                                                                                        \
    attributes int32_t loneDouble(Voice& v, double q, double amp, double gain, int32_t& ns,  \
                                  double* l, double* r, int32_t pos, int32_t to) {           \
        return loneBody(v, q, amp, gain, ns, l, r, pos, to);                                 \
    }                                                                                        \
    }

#if defined(PELQA_RUN_OPTIONS)
PELQA_DEFINE_RUNS(anyProcessor, __attribute__((PELQA_RUN_OPTIONS)))
#else
PELQA_DEFINE_RUNS(anyProcessor, )
#endif

// Processors with AVX run the same loops in three-operand (VEX) form, which
// needs fewer copies between registers; those with AVX-512 also get
// registers 16 to 31 from the EVEX form. Only 128-bit instructions appear:
// a 512-bit one would lower the clock on some processors for everything
// running after it. None of these sets enables fused multiply-add.
#if defined(PELQA_RUN_OPTIONS) && (defined(__x86_64__) || defined(__i386__))
#define PELQA_X86_RUNS 1
PELQA_DEFINE_RUNS(vexForm,
                  __attribute__((PELQA_RUN_OPTIONS, target("avx,prefer-vector-width=128"))))
PELQA_DEFINE_RUNS(wideRegisters,
                  __attribute__((PELQA_RUN_OPTIONS,
                                 target("avx512f,avx512vl,prefer-vector-width=128"))))
#endif

// Loops that stop at once, leaving every sample to the plain voice step.
namespace voiceByVoice {
int32_t none(Voice* const*, double, const double*, double*, int32_t i, int32_t) { return i; }
template <typename Sample>
int32_t lone(Voice&, double, double, double, int32_t&, Sample*, Sample*, int32_t pos, int32_t) {
    return pos;
}
}  // namespace voiceByVoice

// Lanes pay from three voices on: with fewer, the loops of one or two
// voices are quicker than a register of mostly idle lanes.
constexpr int32_t kLanesFrom = 3;

#if defined(PELQA_X86_RUNS) && defined(PELQA_X86_LANES)
constexpr VoiceRuns avx512Runs{{wideRegisters::one, wideRegisters::two},
                               wideRegisters::loneFloat,
                               wideRegisters::loneDouble,
                               laneStretchAvx512,
                               16,
                               kLanesFrom,
                               "AVX-512"};
constexpr VoiceRuns avxRuns{{vexForm::one, vexForm::two}, vexForm::loneFloat, vexForm::loneDouble,
                            laneStretchAvx, 8, kLanesFrom, "AVX"};
#endif
constexpr VoiceRuns anyRuns{{anyProcessor::one, anyProcessor::two},
                            anyProcessor::loneFloat,
                            anyProcessor::loneDouble,
                            nullptr,
                            0,
                            0,
                            "any processor"};
constexpr VoiceRuns referenceRuns{{voiceByVoice::none, voiceByVoice::none},
                                  voiceByVoice::lone<float>,
                                  voiceByVoice::lone<double>,
                                  nullptr,
                                  0,
                                  0,
                                  "voice by voice"};

// The builds this processor runs, fastest first.
struct Builds {
    const VoiceRuns* list[4];
    int32_t count = 0;
};

Builds supported() {
    Builds b;
#if defined(PELQA_X86_RUNS) && defined(PELQA_X86_LANES)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        b.list[b.count++] = &avx512Runs;
    if (__builtin_cpu_supports("avx")) b.list[b.count++] = &avxRuns;
#endif
    b.list[b.count++] = &anyRuns;
    b.list[b.count++] = &referenceRuns;
    return b;
}

std::atomic<const VoiceRuns*> chosen{nullptr};

}  // namespace

const VoiceRuns& voiceRuns() {
    const VoiceRuns* runs = chosen.load(std::memory_order_relaxed);
    if (runs == nullptr) {
        // Threads racing here all find the same answer.
        runs = supported().list[0];
        chosen.store(runs, std::memory_order_relaxed);
    }
    return *runs;
}

int32_t voiceRunsBuilds() { return supported().count; }

const char* chooseVoiceRuns(int32_t build) {
    const Builds b = supported();
    const VoiceRuns* runs = build >= 0 && build < b.count ? b.list[build] : b.list[0];
    chosen.store(runs, std::memory_order_relaxed);
    return runs->name;
}
