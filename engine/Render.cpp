// The render loop: one block of both output channels.
//
// Threads: the audio thread, which alone changes the engine, so every
// coefficient is fixed for the whole block; values that may only change
// between blocks are taken into locals once.
//
// The block is rendered in bursts, each bounded by whichever comes first:
//   - the next queued note event (played through noteOn before its sample),
//   - the next control tick (every 33rd sample, run as a sample of its own
//     with the voices' control-rate work),
//   - the end of the block.
#include <cmath>

#include "engine/BlockSetup.h"
#include "engine/VoiceRuns.h"

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define PELQA_HAVE_MXCSR 1
#endif

namespace {

constexpr int32_t kTickReload = kTickInterval - 1;  // a tick when the counter runs out

// Filters, envelopes and the integrator of a voice whose input has gone
// silent decay geometrically into subnormal numbers, which cost up to some
// hundred cycles per operation on x86. For the length of a block, results
// and inputs below the smallest normal double (about 2.2e-308) are taken
// as 0 instead. Only arithmetic that touches such tiny numbers changes,
// each time by less than 2.3e-308: far below anything audible, and a float
// sample holds nothing below 1.4e-45 anyway.
class DenormalGuard {
public:
#if defined(PELQA_HAVE_MXCSR) && !defined(PELQA_KEEP_DENORMALS)
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(saved); }

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
#else
    DenormalGuard() {}
    ~DenormalGuard() {}
#endif
};

// A tick sample: every voice, in list order, with its state in the voice,
// since each of them moves the shared cutoff `fz` on the way.
template <typename Sample>
PELQA_INLINE void renderTick(Voice* const* list, int32_t count, const BlockValues& b,
                             const Modulation& m, double gain, double& fz, int32_t& noiseState,
                             Sample* left, Sample* right, int32_t pos) {
    const double noise = nextNoise(noiseState, b.noiseAmp);
    double out = 0;
    for (int32_t k = 0; k < count; ++k) {
        Voice& v = *list[k];
        if (v.ampEnv > kSoundingLevel) out += voiceStep<true>(v, b, m, noise, fz);
    }
    left[pos] = right[pos] = deliverable<Sample>(out * gain);
}

// One sample of a group of voices on their own state, cycle starts included.
PELQA_INLINE void voiceSample(Voice* const* group, int32_t count, const BlockValues& b,
                              const Modulation& m, double noise, double& sum) {
    double fz = 0;  // untouched between ticks
    double out = sum;
    for (int32_t k = 0; k < count; ++k) {
        Voice& v = *group[k];
        if (v.ampEnv > kSoundingLevel) out += voiceStep<false>(v, b, m, noise, fz);
    }
    sum = out;
}

// Samples [0, n) of a stretch between two ticks, one or two voices at a
// time with their state in registers, coming back to the voices in memory
// only for a sample in which one of them starts a cycle.
PELQA_INLINE void renderGroups(const VoiceRuns& runs, Voice* const* list, int32_t count,
                               const BlockValues& b, const Modulation& m, const double* noise,
                               double* sum, int32_t n) {
    constexpr int32_t most = VoiceRuns::kMostVoices;
    for (int32_t k = 0; k < count; k += most) {
        const int32_t voices = count - k < most ? count - k : most;
        for (int32_t i = 0; i < n; ++i) {
            i = runs.group[voices - 1](list + k, b.q, noise, sum, i, n);
            if (i < n) voiceSample(list + k, voices, b, m, noise[i], sum[i]);
        }
    }
}

// Many voices run in vector lanes (LaneBuilds.h), tick samples included.
PELQA_INLINE bool usesLanes(const VoiceRuns& runs, int32_t count) {
    return runs.lanes != nullptr && count >= runs.lanesFrom;
}

// Samples [0, n) of the listed voices in lanes, a register's worth at a
// time, added to sum[i]; sample 0 is a tick sample when `tickFz` is given.
PELQA_INLINE void renderLanes(const VoiceRuns& runs, Voice* const* list, int32_t count,
                              LaneBank& bank, const BlockValues& b, const Modulation& m,
                              const double* noise, double* sum, int32_t n,
                              const double* tickFz) {
    for (int32_t k = 0; k < count; k += runs.laneWidth) {
        const int32_t voices = count - k < runs.laneWidth ? count - k : runs.laneWidth;
        runs.lanes(list + k, bank, k, voices, b, m, noise, sum, n,
                   tickFz != nullptr ? tickFz + k : nullptr);
    }
}

// Samples between two ticks: the voices run through the stretch with their
// state in registers (VoiceRuns.h): many voices in vector lanes, a few in
// the small loops, a lone voice straight into the output. With `tickFz`
// (lanes only), sample `from` is a tick sample.
template <typename Sample>
void renderStretch(Voice* const* list, int32_t count, const BlockValues& b, const Modulation& m,
                   double gain, int32_t& noiseRef, RenderScratch& scratch, Sample* left,
                   Sample* right, int32_t from, int32_t to, const double* tickFz = nullptr) {
    constexpr int32_t kStretch = RenderScratch::kSamples;
    const VoiceRuns& runs = voiceRuns();
    int32_t noiseState = noiseRef;
    if (count == 1) {
        for (int32_t pos = from; pos < to; ++pos) {
            pos = runLone(runs, *list[0], b.q, b.noiseAmp, gain, noiseState, left, right, pos, to);
            if (pos < to) {
                double out = 0;
                voiceSample(list, 1, b, m, nextNoise(noiseState, b.noiseAmp), out);
                left[pos] = right[pos] = deliverable<Sample>(out * gain);
            }
        }
        noiseRef = noiseState;
        return;
    }
    double* const noise = scratch.noise();
    double* const sum = scratch.sum();
    for (int32_t start = from; start < to; start += kStretch) {
        const int32_t n = to - start < kStretch ? to - start : kStretch;
        for (int32_t i = 0; i < n; ++i) {
            noise[i] = nextNoise(noiseState, b.noiseAmp);
            sum[i] = 0;
        }
        if (usesLanes(runs, count)) {
            renderLanes(runs, list, count, scratch.lanes, b, m, noise, sum, n,
                        start == from ? tickFz : nullptr);
        } else {
            renderGroups(runs, list, count, b, m, noise, sum, n);
        }
        for (int32_t i = 0; i < n; ++i)
            left[start + i] = right[start + i] = deliverable<Sample>(sum[i] * gain);
    }
    noiseRef = noiseState;
}

// A tick sample and the samples up to the next tick, all in lanes: the
// shared cutoff moves once for every sounding voice in list order, which
// needs nothing of the voices but whether they sound, so the value each
// voice meets is worked out first and the voices then run side by side.
template <typename Sample>
void renderTickInLanes(Voice* const* list, int32_t count, const BlockValues& b,
                       const Modulation& m, double gain, double& fz, int32_t& noiseState,
                       RenderScratch& scratch, Sample* left, Sample* right, int32_t from,
                       int32_t to) {
    double tickFz[kMaxVoices];
    const double* levels = scratch.lanes.row(LaneBank::kAmpEnv);
    for (int32_t k = 0; k < count; ++k) {
        if (levels[k] > kSoundingLevel) fz += 0.005 * (m.cutoffTarget - fz);
        tickFz[k] = fz;
    }
    renderStretch(list, count, b, m, gain, noiseState, scratch, left, right, from, to, tickFz);
}

class BlockRenderer {
public:
    explicit BlockRenderer(Engine& engine) : e(engine), b(blockValues(engine)) {
        gain = e.outputGain;
        fz = e.cutoffSmoothed;
        m = modulation(e);
        noiseState = e.noiseState;
        tickCounter = e.tickCounter;
    }

    // Renders samples [from, to) of the block.
    template <typename Sample>
    void render(Sample* left, Sample* right, int32_t from, int32_t to) {
        // Only noteOn lifts a voice above the sounding level, so the voices
        // sounding now are the only ones that may sound until the next event.
        // Each of them is processed at the run's first sample, where its
        // filter coefficient gets the block's bound.
        Voice* list[kMaxVoices];
        int32_t count = 0;
        for (int32_t i = 0; i < kMaxVoices; ++i) {
            Voice& v = e.voices[i];
            if (v.ampEnv > kSoundingLevel) {
                boundFilterCoef(v, b);
                list[count++] = &v;
                listed |= 1u << i;
            }
        }

        const VoiceRuns& runs = voiceRuns();
        // Voices in lanes keep their state in the bank until the burst ends.
        const bool lanes = usesLanes(runs, count);
        if (lanes) e.scratch.lanes.load(list, count);
        int32_t pos = from;
        while (pos < to) {
            if (tickCounter <= 0) {
                tick();
                if (lanes) {
                    // The tick sample and the stretch after it in one run.
                    int32_t run = to - pos;
                    if (run > tickCounter + 1) run = tickCounter + 1;
                    tickCounter -= run - 1;
                    renderTickInLanes(list, count, b, m, gain, fz, noiseState, e.scratch, left,
                                      right, pos, pos + run);
                    pos += run;
                    continue;
                }
                renderTick(list, count, b, m, gain, fz, noiseState, left, right, pos);
                ++pos;
                continue;
            }
            int32_t run = to - pos;
            if (run > tickCounter) run = tickCounter;
            tickCounter -= run;
            renderStretch(list, count, b, m, gain, noiseState, e.scratch, left, right, pos,
                          pos + run);
            pos += run;
        }
        if (lanes) e.scratch.lanes.store(list, count);
    }

    // Voices that took part in the block, one bit each.
    uint32_t listedVoices() const { return listed; }

    // Stores back what runs on across blocks.
    void finish() {
        e.noiseState = noiseState;
        e.tickCounter = tickCounter;
        e.cutoffSmoothed = fz;
    }

private:
    void tick() {
        e.lfoPhase += e.lfoStep;
        if (e.lfoPhase > kPi) e.lfoPhase -= 2 * kPi;
        tickCounter = kTickReload;
        m = modulation(e);
    }

    Engine& e;
    BlockValues b;
    Modulation m;
    double gain = 0;
    double fz = 0;  // the block's working copy of the smoothed cutoff
    int32_t noiseState = 0;
    int32_t tickCounter = 0;
    uint32_t listed = 0;
};

// Voices that died away are freed and no longer counted; a voice whose
// state is no longer a finite number (from non-finite coefficients a host's
// stored values produced) is put back to its start state, since it could
// never recover on its own. Only voices that took part in the block can
// have become so. The same holds for the shared cutoff and LFO.
void endBlock(Engine& e, uint32_t listed) {
    e.activeVoices = kMaxVoices;
    for (int32_t i = 0; i < kMaxVoices; ++i) {
        Voice& v = e.voices[i];
        if ((listed >> i & 1u) && !voiceIsFinite(v)) {
            v = Voice();
            --e.activeVoices;
        } else if (v.ampEnv < kSoundingLevel) {
            v.ampEnv = 0;
            v.ampTarget = 0;
            v.filterLow = 0;
            v.filterBand = 0;
            v.filterPrevIn = 0;
            --e.activeVoices;
        }
    }
    if (!std::isfinite(e.cutoffSmoothed))
        e.cutoffSmoothed = std::isfinite(e.cutoffBase) ? e.cutoffBase : 0.0;
    if (!std::isfinite(e.lfoPhase)) e.lfoPhase = 0;
}

// Both sample formats share this loop so that they give the same values:
// everything is computed in double and converted only at the store.
template <typename Sample>
void renderBlock(Engine& e, Sample* left, Sample* right, int32_t sampleFrames) {
    if (sampleFrames < 0) sampleFrames = 0;
    int32_t* queue = e.eventQueue;
    if (e.activeVoices == 0 && queue[0] >= sampleFrames) {
        // Silence: noise, LFO and tick counter stand still.
        for (int32_t i = 0; i < sampleFrames; ++i) left[i] = right[i] = Sample(0);
        queue[0] = kEventEnd;
        return;
    }

    DenormalGuard denormals;
    BlockRenderer renderer(e);
    int32_t pos = 0;
    // The queue is ended by kEventEnd; the bound on the slot index only
    // guards against a queue that lost its end marker.
    for (int32_t slot = 0;; slot += kNoteEventSlots) {
        const NoteEvent event = slot + kNoteEventSlots <= kEventQueueLength
                                    ? e.queuedEvent(slot)
                                    : NoteEvent{kEventEnd, 0, 0};
        int32_t f = event.frame;
        if (f > sampleFrames) f = sampleFrames;
        // An event earlier than the render position (out of order or
        // negative) is played at the position reached: the buffers are
        // never written twice or beyond their end.
        if (f > pos) {
            renderer.render(left, right, pos, f);
            pos = f;
        }
        if (pos >= sampleFrames) break;
        e.noteOn(event.note, event.velocity);
    }
    renderer.finish();
    endBlock(e, renderer.listedVoices());
    queue[0] = kEventEnd;
}

}  // namespace

void Engine::render(float* left, float* right, int32_t sampleFrames) {
    renderBlock(*this, left, right, sampleFrames);
    publishedVoices.store(activeVoices, std::memory_order_relaxed);
}

void Engine::render(double* left, double* right, int32_t sampleFrames) {
    renderBlock(*this, left, right, sampleFrames);
    publishedVoices.store(activeVoices, std::memory_order_relaxed);
}
