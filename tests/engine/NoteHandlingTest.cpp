// Note starts and releases: voice order and stealing, the mono stack,
// legato and glide, the pedal, octave folding, and inputs that must not
// hang the audio thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "tests/engine/EngineTestSupport.h"

using enginetest::kRate;
using enginetest::TestEngine;

namespace {

constexpr double kSemitone = kSemitoneRatio;

// Mode values that truncate to each voice mode.
constexpr float kPoly = 0.0f, kPolyLegato = 0.26f, kPolyGlide = 0.39f, kMono = 0.51f,
                kMonoLegato = 0.76f, kMonoGlide = 0.89f;

// The folded half-period as the written algorithm gives it, unguarded.
double folded(const Engine& e, double note) {
    double f = e.basePeriod * std::exp(-0.05776226505 * note);
    while (f < 3.0 || f * e.osc2Ratio < 3.0) f = 2.0 * f;
    return f;
}

bool inAttack(const Voice& v) { return v.ampTarget == 2.0; }

}  // namespace

TEST(NoteHandling, PolyTakesFreeVoicesInOrderWithTheirDetune) {
    TestEngine t;
    Engine& e = t.engine;
    for (int i = 0; i < 3; ++i) e.noteOn(60 + i, 100);
    for (int i = 0; i < 3; ++i) {
        const Voice& v = e.voices[i];
        EXPECT_EQ(v.note, 60 + i);
        EXPECT_TRUE(inAttack(v));
        EXPECT_EQ(v.ampEnv, 0.002);
        EXPECT_EQ(v.targetPeriod, folded(e, 60 + i + 0.002 * i));  // each voice 0.002 st sharper
        EXPECT_EQ(v.period, v.targetPeriod);  // Glide Bend centred: no bend
        EXPECT_EQ(v.osc2Ratio, e.osc2Ratio);
        EXPECT_EQ(v.ampRate, e.ampAttackRate);
        EXPECT_EQ(v.filterEnvRate, e.filterAttackRate);
        EXPECT_EQ(v.filterEnvTarget, 2.0);
    }
    EXPECT_EQ(e.voices[3].note, 0);
    EXPECT_EQ(e.lastNote, 62);
}

TEST(NoteHandling, PolyStealsTheQuietestVoiceNotInAttack) {
    TestEngine t;
    Engine& e = t.engine;
    for (int i = 0; i < kMaxVoices; ++i) e.noteOn(40 + i, 100);
    for (int i = 0; i < kMaxVoices; ++i) e.voices[i].ampEnv = 0.5;

    // Every voice attacks: voice 0 goes on from its present level.
    e.noteOn(90, 100);
    EXPECT_EQ(e.voices[0].note, 90);
    EXPECT_EQ(e.voices[0].ampEnv, 0.502);

    // A releasing voice is taken before a louder sustaining one only when it
    // is quieter; ties go to the lower index.
    for (Voice& v : e.voices) {
        v.ampTarget = 0.7;
        v.ampEnv = 0.6;
    }
    e.voices[5].ampTarget = 0.0;
    e.voices[5].ampEnv = 0.4;   // releasing
    e.voices[9].ampEnv = 0.2;   // held, quietly sustaining
    e.voices[12].ampEnv = 0.2;  // the same level, later
    e.noteOn(91, 100);
    EXPECT_EQ(e.voices[9].note, 91);
    e.noteOn(92, 100);  // voice 9 now attacks; 12 is next quietest
    EXPECT_EQ(e.voices[12].note, 92);
    e.noteOn(93, 100);
    EXPECT_EQ(e.voices[5].note, 93);
}

TEST(NoteHandling, VelocityLevelsAndCutoffKey) {
    const struct {
        float filterVelocity;
        int velocity;
        double factor;  // 0.004 (v + 64)^2 - 8
        int keyVelocity;
    } cases[] = {{0.5f, 1, 8.9, 1}, {0.5f, 64, 57.536, 64}, {0.5f, 127, 137.924, 127},
                 {0.0f, 1, 74.944, 80}, {0.0f, 127, 74.944, 80}};
    for (const auto& c : cases) {
        TestEngine t({{kParamFilterVelocity, c.filterVelocity}, {kParamOscMix, 0.25f}});
        Engine& e = t.engine;
        e.midiVolume = 0.0008;
        e.noteOn(60, c.velocity);
        const Voice& v = e.voices[0];
        EXPECT_NEAR(v.osc1Level, e.levelTrim * 0.0008 * c.factor, 1e-12) << c.velocity;
        EXPECT_EQ(v.osc2Level, v.osc1Level * 0.25);
        EXPECT_EQ(v.filterKey, std::exp((c.keyVelocity - 64) * e.velocitySens) / v.targetPeriod);
    }
}

TEST(NoteHandling, SameKeyTwiceTakesTwoVoicesAndOneReleaseEndsBoth) {
    TestEngine t({{kParamAmpRelease, 0.5f}});
    Engine& e = t.engine;
    e.noteOn(60, 100);
    e.noteOn(60, 100);
    e.noteOn(64, 100);
    e.noteOn(60, 0);
    for (int i : {0, 1}) {
        EXPECT_EQ(e.voices[i].note, 0);
        EXPECT_EQ(e.voices[i].ampTarget, 0.0);
        EXPECT_EQ(e.voices[i].ampRate, e.ampReleaseRate);
        EXPECT_EQ(e.voices[i].filterEnvTarget, 0.0);
        EXPECT_EQ(e.voices[i].filterEnvRate, e.filterReleaseRate);
    }
    EXPECT_EQ(e.voices[2].note, 64);
    EXPECT_TRUE(inAttack(e.voices[2]));

    // A release for a key nobody holds changes nothing.
    const Voice before = e.voices[2];
    e.noteOn(70, 0);
    EXPECT_EQ(e.voices[2].note, before.note);
    EXPECT_EQ(e.voices[2].ampTarget, before.ampTarget);
}

TEST(NoteHandling, ReleaseOfNoteZeroReachesEveryFreeVoice) {
    TestEngine t;
    Engine& e = t.engine;
    e.noteOn(60, 100);
    e.noteOn(0, 0);
    EXPECT_EQ(e.voices[0].note, 60);
    EXPECT_TRUE(inAttack(e.voices[0]));
    for (int i = 1; i < kMaxVoices; ++i) EXPECT_EQ(e.voices[i].ampRate, e.ampReleaseRate);
}

TEST(NoteHandling, GlideStartsFromTheLastNoteShiftedByTheBend) {
    const struct {
        const char* what;
        float mode;
        bool holdFirst;
        double distance;  // semitones the second note starts below its target
    } cases[] = {
        {"Poly never glides", kPoly, true, 0},
        {"P-Legato glides with a key held", kPolyLegato, true, 67 - 60},
        {"P-Legato without a key held", kPolyLegato, false, 0},
        {"P-Glide glides always", kPolyGlide, false, 67 - 60},
        {"M-Legato after all keys are up", kMonoLegato, false, 0},
        {"M-Glide after all keys are up", kMonoGlide, false, 67 - 60},
    };
    for (const auto& c : cases) {
        for (float bendValue : {0.5f, 0.7f}) {
            TestEngine t({{kParamMode, c.mode}, {kParamGlideBend, bendValue}});
            Engine& e = t.engine;
            e.noteOn(60, 100);
            if (!c.holdFirst) e.noteOn(60, 0);
            e.noteOn(67, 100);
            const Voice& v = e.voices[c.mode < kMono ? 1 : 0];
            EXPECT_EQ(v.period, v.targetPeriod * std::pow(kSemitone, c.distance - e.glideBend))
                << c.what << " bend " << bendValue;
            EXPECT_EQ(e.lastNote, 67);
        }
    }
}

TEST(NoteHandling, BentStartStopsAtThreeSamples) {
    TestEngine t({{kParamGlideBend, 1.0f}});  // 36 semitones up
    t.engine.noteOn(120, 100);
    EXPECT_EQ(t.engine.voices[0].period, 3.0);
}

TEST(NoteHandling, MonoLegatoStackAndReturn) {
    for (float mode : {kMono, kMonoLegato}) {
        TestEngine t({{kParamMode, mode}, {kParamAmpRelease, 0.5f}});
        Engine& e = t.engine;
        Voice& v = e.voices[0];
        e.noteOn(60, 100);
        v.ampEnv = 0.7;
        v.ampTarget = 0.5;  // already decaying
        const double periodA = v.targetPeriod;

        e.noteOn(64, 90);  // B while A is held: new pitch, no new attack
        EXPECT_EQ(v.note, 64);
        EXPECT_EQ(e.voices[1].note, 60);
        EXPECT_EQ(v.ampTarget, 0.5);
        EXPECT_EQ(v.ampEnv, 0.702);
        EXPECT_EQ(v.targetPeriod, folded(e, 64));
        EXPECT_EQ(v.period, mode == kMono ? folded(e, 64) : periodA);  // jump, or glide later
        EXPECT_EQ(v.filterKey, std::exp(26 * e.velocitySens) / folded(e, 64));
        EXPECT_EQ(e.lastNote, 60);  // legato changes leave it

        e.noteOn(67, 90);  // C: the stack is B, A
        EXPECT_EQ(e.voices[1].note, 64);
        EXPECT_EQ(e.voices[2].note, 60);

        e.noteOn(64, 0);  // releasing a key behind the sounding one only drops it
        EXPECT_EQ(v.note, 67);
        EXPECT_EQ(e.voices[1].note, 0);

        e.noteOn(67, 0);  // C up: back to A, the most recent key still held
        EXPECT_EQ(v.note, 60);
        EXPECT_EQ(e.voices[2].note, 0);
        EXPECT_EQ(v.targetPeriod, folded(e, 60));
        EXPECT_EQ(v.filterKey, 1.0 / folded(e, 60));
        EXPECT_EQ(v.ampTarget, 0.5);

        e.noteOn(60, 0);  // A up: release
        EXPECT_EQ(v.note, 0);
        EXPECT_EQ(v.ampTarget, 0.0);
        EXPECT_EQ(v.ampRate, e.ampReleaseRate);
    }
}

TEST(NoteHandling, MonoStackHoldsThirtyOneKeys) {
    TestEngine t({{kParamMode, kMono}});
    Engine& e = t.engine;
    for (int note = 1; note <= 40; ++note) e.noteOn(note, 100);
    EXPECT_EQ(e.voices[0].note, 40);
    EXPECT_EQ(e.voices[1].note, 39);
    EXPECT_EQ(e.voices[31].note, 9);  // 1..8 fell off
}

TEST(NoteHandling, PedalHoldsAndItsReleaseEventLetsGo) {
    TestEngine t;
    Engine& e = t.engine;
    e.noteOn(60, 100);
    e.noteOn(62, 100);
    e.sustain = 64;
    e.noteOn(60, 0);
    EXPECT_EQ(e.voices[0].note, -1);
    EXPECT_TRUE(inAttack(e.voices[0]));
    e.noteOn(-1, 0);  // pedal release played while the pedal is still down
    EXPECT_EQ(e.voices[0].note, -1);

    e.sustain = 0;
    e.noteOn(-1, 0);
    EXPECT_EQ(e.voices[0].note, 0);
    EXPECT_EQ(e.voices[0].ampTarget, 0.0);
    EXPECT_EQ(e.voices[1].note, 62);
    EXPECT_TRUE(inAttack(e.voices[1]));
}

TEST(NoteHandling, MonoIgnoresThePedalForTheSoundingKey) {
    TestEngine t({{kParamMode, kMono}});
    Engine& e = t.engine;
    e.sustain = 64;
    e.noteOn(60, 100);
    e.noteOn(64, 100);
    e.noteOn(64, 0);
    EXPECT_EQ(e.voices[0].note, 60);  // returned, not held
    e.noteOn(60, 0);
    EXPECT_EQ(e.voices[0].note, 0);
    EXPECT_EQ(e.voices[0].ampTarget, 0.0);
}

TEST(NoteHandling, PulseWidthStartsOscillatorTwoHalfACycleLater) {
    const struct {
        double argStep;
        double expectedOffset;  // the a of the alignment
        double expectedStep;
    } cases[] = {{1.5, 2.0 * 20.0 - 7.0, -1.5}, {-1.5, 7.0, -1.5}};
    for (const auto& c : cases) {
        TestEngine t({{kParamPwmVibrato, 0.3f}});
        Voice& v = t.engine.voices[0];
        v.osc1Arg = 7.0;
        v.osc1ArgMax = 20.0;
        v.osc1ArgStep = c.argStep;
        v.osc2SinA = v.osc2SinB = v.osc2SinCoef = v.osc2Dc = 0.5;
        t.engine.noteOn(60, 100);
        EXPECT_EQ(v.osc2Arg, kPi * v.period + c.expectedOffset);
        EXPECT_EQ(v.osc2ArgMax, v.osc2Arg);
        EXPECT_EQ(v.osc2ArgStep, c.expectedStep);
        EXPECT_EQ(v.osc2SinA, 0.0);
        EXPECT_EQ(v.osc2SinB, 0.0);
        EXPECT_EQ(v.osc2SinCoef, 0.0);
        EXPECT_EQ(v.osc2Dc, 0.0);
    }
    TestEngine vibrato({{kParamPwmVibrato, 0.5f}});
    vibrato.engine.noteOn(60, 100);
    EXPECT_EQ(vibrato.engine.voices[0].osc2Arg, 0.0);  // left alone
    EXPECT_EQ(vibrato.engine.voices[0].osc2ArgStep, 1.0);
}

TEST(NoteHandling, HighNotesFoldByOctavesForBothOscillators) {
    TestEngine t;
    Engine& e = t.engine;
    e.noteOn(127, 100);
    const double unfolded = e.basePeriod * std::exp(-0.05776226505 * 127);
    ASSERT_LT(unfolded, 3.0);
    EXPECT_EQ(e.voices[0].targetPeriod, 2.0 * unfolded);
    EXPECT_GE(e.voices[0].targetPeriod, 3.0);

    // Semi +24 puts oscillator 2 two octaves higher: folding starts lower.
    TestEngine up({{kParamSemi, 1.0f}});
    up.engine.noteOn(110, 100);
    const double p = up.engine.voices[0].targetPeriod;
    EXPECT_GE(p * up.engine.osc2Ratio, 3.0);
    EXPECT_LT(p * up.engine.osc2Ratio, 6.0);
    EXPECT_GT(p, up.engine.basePeriod * std::exp(-0.05776226505 * 110));
}

// The guard against unplayable pitches leaves every normal note exactly as
// the unguarded algorithm gives it.
TEST(NoteHandling, FoldingOfNormalValuesIsUnchanged) {
    for (float octave : {0.0f, 0.5f, 1.0f})
        for (float semi : {0.0f, 0.5f, 1.0f})
            for (float tuning : {0.0f, 1.0f}) {
                TestEngine t({{kParamOctave, octave}, {kParamSemi, semi}, {kParamTuning, tuning}});
                for (int note = 0; note < 128; ++note) {
                    t.engine.noteOn(note, 100);
                    ASSERT_EQ(t.engine.voices[0].targetPeriod, folded(t.engine, note)) << note;
                    t.engine.noteOn(note, 0);
                    t.engine.voices[0].ampEnv = 0;
                    t.engine.voices[0].ampTarget = 0;
                }
            }
}

// Notes between a suspend and the next resume (no coefficients) and wild
// stored tuning values have no playable pitch: they must be skipped, never
// hang the audio thread.
TEST(NoteHandling, UnplayablePitchesAreSkippedQuickly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        int param;
        float value;
    } cases[] = {
        {"Octave huge", kParamOctave, 1e6f},   {"Octave -huge", kParamOctave, -1e6f},
        {"Tuning huge", kParamTuning, 1e30f},  {"Tuning NaN", kParamTuning, nan},
        {"Semi huge", kParamSemi, 1e9f},       {"Semi -huge", kParamSemi, -1e9f},
        {"Fine huge", kParamFine, 1e9f},       {"Fine infinite", kParamFine, inf},
        {"Octave infinite", kParamOctave, inf}, {"Glide Bend huge", kParamGlideBend, 1e30f},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        for (float mode : {kPoly, kMono}) {
            TestEngine t({{c.param, c.value}, {kParamMode, mode}});
            Engine& e = t.engine;
            for (int note : {0, 60, 127}) {
                e.noteOn(note, 100);
                e.noteOn(note + 1, 100);  // a mono legato change, if the first one sounded
                e.noteOn(note + 1, 0);    // a mono return
                e.noteOn(note, 0);
            }
            for (const Voice& v : e.voices) {
                if (v.note != 0 || v.ampEnv != 0) {
                    EXPECT_TRUE(std::isfinite(v.targetPeriod)) << c.what;
                    EXPECT_GT(v.targetPeriod, 0.0) << c.what;
                }
            }
        }
    }

    Engine suspended;  // reset, no update: every coefficient 0
    suspended.noteOn(60, 100);
    suspended.noteOn(60, 0);
    EXPECT_EQ(suspended.voices[0].ampEnv, 0.0);
    EXPECT_EQ(suspended.voices[0].note, 0);
    EXPECT_EQ(suspended.lastNote, 0);

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
