// The render loop: silence, control ticks, events at their offsets, block
// ends, both sample formats, and what a host must never receive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "EngineTestSupport.h"
#include "engine/Engine.h"
#include "engine/VoiceRuns.h"
#include "tests/support/TestHost.h"

namespace {

using enginetest::TestEngine;

// A voice in its release, filter open, at a fixed pitch: sounds for a
// while, then dies away.
Voice releasingVoice(double halfPeriod, double level, double releaseRate) {
    Voice v;
    v.period = v.targetPeriod = halfPeriod;
    v.osc2Ratio = 0.75;
    v.osc1Level = level;
    v.osc2Level = level * 0.5;
    v.ampEnv = 0.8;
    v.ampTarget = 0.0;
    v.ampRate = releaseRate;
    v.filterKey = 1.0 / halfPeriod;
    v.filterEnv = 0.5;
    v.filterEnvRate = 0.05;
    return v;
}

// An engine with three voices set up directly, one of which dies within
// the first thousand samples; no note handling involved.
void prepareVoices(Engine& e) {
    e.reset();
    e.outputGain = 0.7;
    e.filterDamping = 0.4;
    e.resonanceController = 1.0;
    e.cutoffBase = e.cutoffSmoothed = 3.0;
    e.filterEnvDepth = 1.5;
    e.filterLfoDepth = 0.5;
    e.osc1ModDepth = e.osc2ModDepth = 0.01;
    e.lfoStep = 0.05;
    e.glideCoef = 0.2;
    e.noiseLevel = 0.01;
    e.noiseState = 22222;
    e.bendRatio = e.bendPeriodFactor = 1.0;
    e.voices[0] = releasingVoice(61.3, 0.01, 0.0001);
    e.voices[3] = releasingVoice(40.9, 0.008, 0.01);  // gone after ~700 samples
    e.voices[7] = releasingVoice(33.1, 0.012, 0.00005);
    e.voices[7].period = 50;  // still gliding
    e.activeVoices = 3;
}

template <typename Sample>
std::vector<Sample> renderInBlocks(Engine& e, int total, int blockSize) {
    std::vector<Sample> left(total), right(total);
    for (int pos = 0; pos < total; pos += blockSize) {
        const int n = std::min(blockSize, total - pos);
        e.render(left.data() + pos, right.data() + pos, n);
    }
    EXPECT_EQ(left, right) << "the two outputs differ";
    return left;
}

TEST(RenderTest, SilentEngineWritesZerosAndStandsStill) {
    Engine e;
    e.reset();
    e.noiseState = 12345;
    e.lfoPhase = 0.25;
    e.lfoStep = 0.1;
    e.tickCounter = 5;
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    e.render(left.data(), right.data(), 64);
    std::vector<double> dl(64, 1.0), dr(64, 1.0);
    e.render(dl.data(), dr.data(), 64);
    EXPECT_EQ(left, std::vector<float>(64, 0.0f));
    EXPECT_EQ(right, std::vector<float>(64, 0.0f));
    EXPECT_EQ(dl, std::vector<double>(64, 0.0));
    EXPECT_EQ(dr, std::vector<double>(64, 0.0));
    EXPECT_EQ(e.noiseState, 12345);
    EXPECT_EQ(e.lfoPhase, 0.25);
    EXPECT_EQ(e.tickCounter, 5);
}

// The first sample after a reset is a tick; then every 33rd. The LFO phase
// counts the ticks, also across block boundaries.
TEST(RenderTest, ControlTickEveryThirtyThreeSamples) {
    struct Case {
        int frames, blockSize, ticks, counter;
    } cases[] = {
        {1, 1, 1, 32},  {33, 33, 1, 0},   {34, 34, 2, 32},
        {66, 7, 2, 0},  {67, 1, 3, 32},   {1000, 1000, 31, 23},
    };
    for (const Case& c : cases) {
        Engine e;
        prepareVoices(e);
        e.voices[3].ampRate = 0;  // keep one voice alive throughout
        renderInBlocks<double>(e, c.frames, c.blockSize);
        EXPECT_DOUBLE_EQ(e.lfoPhase, c.ticks * 0.05) << c.frames << " frames";
        EXPECT_EQ(e.tickCounter, c.counter) << c.frames << " frames";
    }
}

// Without events the block boundaries change nothing: any block size gives
// the samples of one long block, and single precision gives the double
// samples converted.
TEST(RenderTest, BlockSizeAndSampleFormatDoNotChangeTheSamples) {
    Engine reference;
    prepareVoices(reference);
    const std::vector<double> whole = renderInBlocks<double>(reference, 4096, 4096);
    ASSERT_EQ(reference.activeVoices, 2);  // one voice died on the way

    for (int blockSize : {1, 32, 33, 1024}) {
        Engine e;
        prepareVoices(e);
        EXPECT_EQ(renderInBlocks<double>(e, 4096, blockSize), whole) << "block size " << blockSize;
        Engine f;
        prepareVoices(f);
        const std::vector<float> single = renderInBlocks<float>(f, 4096, blockSize);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(single[i], static_cast<float>(whole[i])) << "sample " << i;
    }
}

// The voice loops come in a build for any processor and, where the
// processor has them, builds using more of its instructions and registers;
// all must give the same bits, in pairs, singly and alone (voice 3 dies,
// voice 0 is left alone).
TEST(RenderTest, VoiceLoopBuildsGiveTheSameSamples) {
    auto render = [](int32_t build, bool lone) {
        chooseVoiceRuns(build);
        Engine e;
        prepareVoices(e);
        if (lone) e.voices[3] = e.voices[7] = Voice();
        std::vector<double> out = renderInBlocks<double>(e, 4096, 512);
        const std::vector<float> single = renderInBlocks<float>(e, 2048, 100);
        out.insert(out.end(), single.begin(), single.end());
        return out;
    };
    const int32_t slowest = voiceRunsBuilds() - 1;
    for (bool lone : {false, true}) {
        const std::vector<double> reference = render(slowest, lone);
        for (int32_t build = 0; build < slowest; ++build)
            EXPECT_EQ(render(build, lone), reference)
                << chooseVoiceRuns(build) << (lone ? ", lone voice" : ", three voices");
    }
    chooseVoiceRuns(0);
}

// A voice sounding alone takes a loop of its own; it must give the samples
// it gives beside another voice that adds exactly nothing (no level or noise, and a
// cutoff already at its target, so the extra voice's smoothing steps do
// not move it).
TEST(RenderTest, LoneVoiceSoundsAsItDoesInCompany) {
    auto prepare = [](Engine& e, bool company) {
        prepareVoices(e);
        e.filterLfoDepth = 0;
        e.lfoStep = 0;
        e.noiseLevel = 0;  // noise would reach the other voice's filter
        e.voices[3] = Voice();
        e.voices[7] = Voice();
        e.voices[0].ampRate = 0.003;  // dies within the render
        e.activeVoices = 1;
        if (company) {
            Voice& silent = e.voices[5];
            silent = releasingVoice(50.0, 0.0, 0.0);
            silent.osc2Level = 0;
            silent.filterKey = 0;
            e.activeVoices = 2;
        }
    };
    Engine alone, together;
    prepare(alone, false);
    prepare(together, true);
    for (int blockSize : {1024, 100}) {
        EXPECT_EQ(renderInBlocks<double>(alone, 3000, blockSize),
                  renderInBlocks<double>(together, 3000, blockSize));
    }
    EXPECT_EQ(alone.voices[0].integrator, together.voices[0].integrator);
    EXPECT_EQ(alone.voices[0].ampEnv, 0.0);  // it did die on the way
}

TEST(RenderTest, BlockEndRetiresDeadVoicesEvenWithoutFrames) {
    Engine e;
    prepareVoices(e);
    e.voices[3].ampEnv = 0.0009;
    e.voices[3].filterLow = 0.1;
    e.voices[3].filterBand = 0.2;
    e.voices[3].filterPrevIn = 0.3;
    e.voices[3].note = 64;
    e.voices[3].integrator = 0.5;
    float l = 0, r = 0;
    e.render(&l, &r, 0);
    EXPECT_EQ(e.activeVoices, 2);
    EXPECT_EQ(e.getActiveVoices(), 2);
    const Voice& v = e.voices[3];
    EXPECT_EQ(v.ampEnv, 0.0);
    EXPECT_EQ(v.ampTarget, 0.0);
    EXPECT_EQ(v.filterLow, 0.0);
    EXPECT_EQ(v.filterBand, 0.0);
    EXPECT_EQ(v.filterPrevIn, 0.0);
    EXPECT_EQ(v.note, 64);  // a key still down keeps its voice's note
    EXPECT_EQ(v.integrator, 0.5);  // oscillators and integrator are left as they are
}

#if defined(__x86_64__) || defined(_M_X64)
// Subnormal numbers are flushed while a block renders (they would cost
// hundreds of cycles each), and the caller's floating-point mode is
// restored afterwards.
TEST(RenderTest, SubnormalsAreFlushedOnlyWhileRendering) {
    Engine e;
    prepareVoices(e);
    e.noiseLevel = 0;
    Voice& v = e.voices[0];
    v.osc1Level = v.osc2Level = 0;
    v.osc1SinA = v.osc1SinB = v.osc2SinA = v.osc2SinB = v.osc1Dc = v.osc2Dc = 0;
    v.integrator = v.filterLow = v.filterBand = v.filterPrevIn = 1e-310;
    const unsigned before = _mm_getcsr();
    renderInBlocks<double>(e, 1, 1);
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_EQ(v.integrator, 0.0);
    EXPECT_EQ(v.filterBand, 0.0);
    // Outside a block subnormal arithmetic is left as the caller had it.
    volatile double tiny = 1e-310;
    EXPECT_GT(tiny * 0.5, 0.0);
}
#endif

// --- events, played through note handling ---

struct Queued {
    int32_t offset, note, velocity;
};

void queue(Engine& e, std::initializer_list<Queued> events) {
    int slot = 0;
    for (const Queued& q : events) {
        e.eventQueue[slot++] = q.offset;
        e.eventQueue[slot++] = q.note;
        e.eventQueue[slot++] = q.velocity;
    }
    e.eventQueue[slot] = kEventEnd;
}

int firstSound(const std::vector<double>& out) {
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != 0.0) return static_cast<int>(i);
    return -1;
}

// A fresh voice's filter is closed (coefficient 0) until the first control
// tick at or after its start, and starts from rest: its sound shows one
// sample after that tick. Ticks fall on samples 0, 33, 66, ...
int firstSoundOfNoteAt(int offset) { return (offset + 32) / 33 * 33 + 1; }

TEST(RenderEventsTest, NoteStartsAtItsOffset) {
    for (int offset : {0, 1, 32, 33, 200, 460, 500}) {
        TestEngine t;
        queue(t.engine, {{offset, 60, 100}});
        std::vector<double> l(512), r(512);
        t.engine.render(l.data(), r.data(), 512);
        const int expected = firstSoundOfNoteAt(offset);
        EXPECT_EQ(firstSound(l), expected < 512 ? expected : -1) << "offset " << offset;
        EXPECT_EQ(t.engine.voices[0].note, 60);
        EXPECT_EQ(t.engine.eventQueue[0], kEventEnd);  // consumed
    }
}

TEST(RenderEventsTest, EventsAtOrAfterTheBlockEndAreDropped) {
    for (int offset : {64, 65, kEventEnd - 1}) {
        TestEngine t;
        queue(t.engine, {{10, 60, 100}, {offset, 72, 100}});
        std::vector<double> l(64), r(64);
        t.engine.render(l.data(), r.data(), 64);
        EXPECT_EQ(t.engine.voices[0].note, 60);
        EXPECT_EQ(t.engine.voices[1].note, 0) << "offset " << offset;
        // Nor is it played in the next block.
        t.engine.render(l.data(), r.data(), 64);
        EXPECT_EQ(t.engine.voices[1].note, 0);
    }
}

TEST(RenderEventsTest, EventsAtOneOffsetPlayInQueueOrder) {
    TestEngine t;
    // Start 60 and 64, release 60, start 67: all before sample 5.
    queue(t.engine, {{5, 60, 100}, {5, 64, 100}, {5, 60, 0}, {5, 67, 100}});
    std::vector<double> l(64), r(64);
    t.engine.render(l.data(), r.data(), 64);
    EXPECT_EQ(t.engine.voices[0].note, 0);  // released
    EXPECT_EQ(t.engine.voices[1].note, 64);
    EXPECT_EQ(t.engine.voices[2].note, 67);
    EXPECT_EQ(firstSound(l), firstSoundOfNoteAt(5));
}

// A program that plays a plain, steady tone: one oscillator, no
// modulation, noise or glide bend, the filter well above the fundamental.
TestEngine plainTone() {
    return TestEngine({{kParamOscMix, 0.0f}, {kParamPwmVibrato, 0.5f}, {kParamTuning, 0.5f},
                       {kParamOctave, 0.5f}, {kParamGlideBend, 0.5f}, {kParamMode, 0.0f},
                       {kParamCutoff, 0.4f}, {kParamResonance, 0.0f}, {kParamFilterEnv, 0.5f},
                       {kParamFilterLfo, 0.0f}, {kParamNoise, 0.0f}, {kParamAmpAttack, 0.0f},
                       {kParamAmpSustain, 1.0f}, {kParamAmpRelease, 0.1f},
                       {kParamVolume, 0.5f}});
}

std::vector<double> renderBlocks(Engine& e, int blocks, int blockSize = 512) {
    std::vector<double> out(blocks * blockSize), right(blocks * blockSize);
    for (int i = 0; i < blocks; ++i)
        e.render(out.data() + i * blockSize, right.data() + i * blockSize, blockSize);
    return out;
}

// Note 69 sounds at 440 Hz; each octave doubles the frequency measured from
// the upward zero crossings of the output.
TEST(RenderEventsTest, PitchDoublesPerOctave) {
    const struct {
        int note;
        double hertz;
    } cases[] = {{45, 110.0}, {57, 220.0}, {69, 440.0}, {81, 880.0}};
    for (const auto& c : cases) {
        TestEngine t = plainTone();
        queue(t.engine, {{0, c.note, 100}});
        const std::vector<double> out = renderBlocks(t.engine, 86);  // one second
        int first = -1, last = -1, crossings = 0;
        for (size_t i = 4410; i < out.size(); ++i) {
            if (out[i - 1] < 0 && out[i] >= 0) {
                if (first < 0) first = static_cast<int>(i);
                last = static_cast<int>(i);
                ++crossings;
            }
        }
        ASSERT_GT(crossings, 10) << "note " << c.note;
        const double hertz = enginetest::kRate * (crossings - 1) / (last - first);
        EXPECT_NEAR(hertz, c.hertz, c.hertz * 0.002) << "note " << c.note;
    }
}

// After its release a voice dies away, is no longer counted, and the
// output is exactly 0 again.
TEST(RenderEventsTest, SilenceAfterRelease) {
    TestEngine t = plainTone();
    queue(t.engine, {{0, 60, 100}, {300, 60, 0}});
    const std::vector<double> sounding = renderBlocks(t.engine, 1);
    EXPECT_NE(sounding[299], 0.0);
    EXPECT_EQ(t.engine.getActiveVoices(), 1);
    int blocks = 1;
    while (t.engine.getActiveVoices() > 0 && blocks < 200) {
        renderBlocks(t.engine, 1);
        ++blocks;
    }
    EXPECT_LT(blocks, 200);
    const std::vector<double> after = renderBlocks(t.engine, 4);
    EXPECT_EQ(after, std::vector<double>(after.size(), 0.0));
}

// Offsets the host should not send (negative, falling, far beyond the
// block) must neither write outside the buffers nor render past the block.
TEST(RenderEventsTest, DisorderedOffsetsStayInsideTheBlock) {
    const double sentinel = -12345.0;
    const int frames = 128, margin = 16;
    struct Case {
        const char* what;
        std::initializer_list<Queued> events;
        int firstSound;
    } cases[] = {
        {"negative", {{-5, 60, 100}}, firstSoundOfNoteAt(0)},
        {"falling", {{50, 60, 100}, {10, 64, 100}, {-1000, 67, 100}}, firstSoundOfNoteAt(50)},
        {"far beyond", {{20, 60, 100}, {2000000000, 64, 100}}, firstSoundOfNoteAt(20)},
        {"lowest possible", {{std::numeric_limits<int32_t>::min(), 60, 100}}, firstSoundOfNoteAt(0)},
    };
    for (const Case& c : cases) {
        TestEngine t;
        queue(t.engine, c.events);
        std::vector<double> l(frames + 2 * margin, sentinel), r(frames + 2 * margin, sentinel);
        t.engine.render(l.data() + margin, r.data() + margin, frames);
        for (int i = 0; i < margin; ++i) {
            EXPECT_EQ(l[i], sentinel) << c.what;
            EXPECT_EQ(l[margin + frames + i], sentinel) << c.what;
            EXPECT_EQ(r[i], sentinel) << c.what;
            EXPECT_EQ(r[margin + frames + i], sentinel) << c.what;
        }
        std::vector<double> block(l.begin() + margin, l.begin() + margin + frames);
        EXPECT_EQ(firstSound(block), c.firstSound) << c.what;
        // Samples rendered: one tick at the start, one every 33 after.
        EXPECT_EQ(t.engine.tickCounter, 32 - (frames - 1) % 33) << c.what;
    }
}

// --- what a host must never receive ---

TEST(RenderFiniteTest, NonFiniteStateNeverReachesTheOutput) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        void (*spoil)(Engine&);
    } cases[] = {
        {"infinite gain", [](Engine& e) { e.outputGain = inf; }},
        {"gain beyond single precision", [](Engine& e) { e.outputGain = 1e300; }},
        {"NaN key factor", [](Engine& e) { e.voices[0].filterKey = nan; }},
        {"infinite cutoff", [](Engine& e) { e.cutoffBase = inf; }},
        {"NaN LFO step", [](Engine& e) { e.lfoStep = nan; }},
        {"infinite level", [](Engine& e) { e.voices[7].osc1Level = inf; }},
    };
    for (const Case& c : cases) {
        Engine e;
        prepareVoices(e);
        c.spoil(e);
        const std::vector<float> single = renderInBlocks<float>(e, 512, 512);
        const std::vector<double> twice = renderInBlocks<double>(e, 512, 512);
        for (int i = 0; i < 512; ++i) {
            ASSERT_TRUE(std::isfinite(single[i])) << c.what << " sample " << i;
            ASSERT_TRUE(std::isfinite(twice[i])) << c.what << " sample " << i;
        }
        // Whatever went wrong is not carried on: state is finite again.
        for (const Voice& v : e.voices) EXPECT_TRUE(std::isfinite(v.integrator + v.filterLow));
        EXPECT_TRUE(std::isfinite(e.cutoffSmoothed)) << c.what;
        EXPECT_TRUE(std::isfinite(e.lfoPhase)) << c.what;
    }
}

// A voice spoiled by a non-finite coefficient is cut at the block end and
// the others play on as before.
TEST(RenderFiniteTest, SpoiledVoiceIsCutAndTheOthersPlayOn) {
    Engine clean, spoiled;
    prepareVoices(clean);
    prepareVoices(spoiled);
    spoiled.voices[0].filterKey = std::numeric_limits<double>::quiet_NaN();
    renderInBlocks<double>(spoiled, 100, 100);
    EXPECT_EQ(spoiled.voices[0].ampEnv, 0.0);
    EXPECT_EQ(spoiled.voices[0].osc1ArgStep, 1.0);  // back to a fresh voice
    EXPECT_EQ(spoiled.activeVoices, 2);
    // Without voice 0 the clean engine sounds like the spoiled one from now on.
    renderInBlocks<double>(clean, 100, 100);
    clean.voices[0] = Voice();
    clean.activeVoices = 2;
    EXPECT_EQ(renderInBlocks<double>(spoiled, 300, 300), renderInBlocks<double>(clean, 300, 300));
}

// Through the plug-in: extreme values stored for every parameter, notes
// played, and the host still gets finite samples.
TEST(RenderFiniteTest, ExtremeStoredParametersGiveFiniteOutput) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                            2.0f, -1.0f};
    for (float value : values) {
        for (int index = 0; index < kNumParams; ++index) {
            testhost::Instance plugin;
            plugin.setParameter(index, value);
            testhost::MidiList midi;
            midi.noteOn(0, 60).noteOn(3, 72, 127).noteOff(100, 60);
            midi.sendTo(plugin);
            const std::vector<float> out = plugin.render(256);
            const std::vector<double> more = plugin.renderDouble(256);
            for (int i = 0; i < 256; ++i) {
                ASSERT_TRUE(std::isfinite(out[i])) << "parameter " << index << " = " << value;
                ASSERT_TRUE(std::isfinite(more[i])) << "parameter " << index << " = " << value;
            }
        }
    }
}

}  // namespace
