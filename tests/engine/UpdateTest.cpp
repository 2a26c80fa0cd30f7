// Parameter values to coefficients, and the engine's start state.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineTestSupport.h"

using enginetest::kRate;
using enginetest::TestEngine;

namespace {

// One row of the table: the control to set, the stored value given to it, the Engine field to read
// back through a pointer to member, and the value expected there. A tolerance of 0 selects an
// exact comparison; any other value selects a comparison within that distance.
struct Case {
    const char* what;
    int param;
    float value;
    // A pointer to a double member of Engine. It is read as t.engine.*c.member, so one row can
    // check any double field the update writes.
    double Engine::*member;
    double expected;
    double tolerance;  // 0: exact
};

// Values the controls are documented to give, worked out by hand.
const Case kCases[] = {
    {"Semi centre", kParamSemi, 0.5f, &Engine::semitones, 0.0, 0},
    {"Semi top", kParamSemi, 1.0f, &Engine::semitones, 24.0, 0},
    {"Semi bottom", kParamSemi, 0.0f, &Engine::semitones, -24.0, 0},
    {"Fine centre", kParamFine, 0.5f, &Engine::cents, 0.0, 0},
    {"Fine bottom", kParamFine, 0.0f, &Engine::cents, -50.1, 1e-12},
    {"Fine top", kParamFine, 1.0f, &Engine::cents, 50.0, 1e-12},
    {"Semi +12 halves the period", kParamSemi, 0.75f, &Engine::osc2Ratio, 0.5, 1e-9},
    {"Velocity 0.05 is on", kParamFilterVelocity, 0.05f, &Engine::velocitySens, -0.045, 1e-9},
    {"Velocity below 0.05 is off", kParamFilterVelocity, 0.049f, &Engine::velocitySens, 0.0, 0},
    {"Amp Release stored 0.01 is below", kParamAmpRelease, 0.01f, &Engine::ampReleaseRate, 0.1, 0},
    {"Amp Release 0", kParamAmpRelease, 0.0f, &Engine::ampReleaseRate, 0.1, 0},
    {"Glide Rate stored 0.02 is below", kParamGlideRate, 0.02f, &Engine::glideCoef, 1.0, 0},
    {"Glide Bend centre", kParamGlideBend, 0.5f, &Engine::glideBend, 0.0, 1e-12},
    {"Glide Bend top", kParamGlideBend, 1.0f, &Engine::glideBend, 36.0, 0.01},
    {"Glide Bend bottom", kParamGlideBend, 0.0f, &Engine::glideBend, -36.0, 0.01},
    {"PWM/Vib centre, osc 2", kParamPwmVibrato, 0.5f, &Engine::osc2ModDepth, 0.0, 0},
    {"PWM/Vib centre, osc 1", kParamPwmVibrato, 0.5f, &Engine::osc1ModDepth, 0.0, 0},
    {"PWM 0.25, osc 2", kParamPwmVibrato, 0.25f, &Engine::osc2ModDepth, 0.0125, 1e-15},
    {"PWM 0.25, osc 1 still", kParamPwmVibrato, 0.25f, &Engine::osc1ModDepth, 0.0, 0},
    {"Vibrato 1.0, osc 1", kParamPwmVibrato, 1.0f, &Engine::osc1ModDepth, 0.05, 1e-15},
    {"Cutoff 1", kParamCutoff, 1.0f, &Engine::cutoffBase, 6.5, 0},
    {"Resonance full: no damping", kParamResonance, 1.0f, &Engine::filterDamping, 0.0, 0},
    {"Filter Env 0", kParamFilterEnv, 0.0f, &Engine::filterEnvDepth, -6.0, 0},
    {"Filter LFO 1", kParamFilterLfo, 1.0f, &Engine::filterLfoDepth, 2.5, 0},
    {"LFO rate 1: 20.09 Hz per 32 samples", kParamLfoRate, 1.0f, &Engine::lfoStep,
     std::exp(3.0) * 2.0 * kPi * 32.0 / kRate, 1e-12},
    {"Mix and Noise trim", kParamOscMix, 1.0f, &Engine::levelTrim, (3.2 - 1.0) * 1.5, 1e-12},
};

}  // namespace

// Each row builds its own TestEngine with only its one control set, so no row's value carries into
// the next.
TEST(Update, ControlsGiveTheirDocumentedValues) {
    for (const Case& c : kCases) {
        TestEngine t({{c.param, c.value}});
        // An exact row uses EXPECT_EQ so that equal-looking doubles must match bit for bit, for
        // example the fixed 0.1 release rate below the threshold.
        const double got = t.engine.*c.member;
        if (c.tolerance == 0)
            EXPECT_EQ(got, c.expected) << c.what;
        else
            EXPECT_NEAR(got, c.expected, c.tolerance) << c.what;
    }
}

TEST(Update, VoiceModeTruncates) {
    const struct {
        float value;
        int32_t mode;
    } cases[] = {{0.0f, 0}, {0.126f, 0}, {0.127f, 1}, {0.5f, 3}, {0.76f, 6}, {1.0f, 7}, {2.0f, 15}};
    for (const auto& c : cases) {
        TestEngine t({{kParamMode, c.value}});
        EXPECT_EQ(t.engine.voiceMode, c.mode) << c.value;
    }
    // A wild stored value gives a mode rather than an overflowing conversion.
    TestEngine wild({{kParamMode, 1e30f}});
    // The test pins the result for 1e30 to mode 0, not to some large or clamped mode.
    EXPECT_EQ(wild.engine.voiceMode, 0);
}

// 0.0499 is just below the 0.05 threshold. After set changes the control on the same engine, the
// flag is expected to flip to 0 rather than keep its earlier value.
TEST(Update, VelocityOffFollowsTheThreshold) {
    TestEngine off({{kParamFilterVelocity, 0.0499f}});
    EXPECT_EQ(off.engine.velocityOff, 1);
    off.set(kParamFilterVelocity, 0.05f);
    EXPECT_EQ(off.engine.velocityOff, 0);
}

// Noise, Filter Sustain and Volume square in single precision. The value is
// one whose single-precision square differs from the double-precision one.
TEST(Update, NoiseSustainAndVolumeSquareInSinglePrecision) {
    const float v = 0.7f;
    const double singleSquare = static_cast<double>(v * v);
    const double doubleSquare = static_cast<double>(v) * static_cast<double>(v);
    // This guards the test's premise. If the two squares were equal, the exact checks below could
    // not tell single-precision squaring from double-precision squaring.
    ASSERT_NE(singleSquare, doubleSquare);

    TestEngine t({{kParamNoise, v}, {kParamFilterSustain, v}, {kParamVolume, v}});
    // Noise is scaled by 0.06 after squaring. The comparison is exact, so a double-precision
    // square would fail here.
    EXPECT_EQ(t.engine.noiseLevel, 0.06 * singleSquare);
    EXPECT_EQ(t.engine.filterSustainLevel, singleSquare);
    EXPECT_EQ(t.engine.outputGain, singleSquare);
    // With the table's "Mix and Noise trim" row, where mix 1 gives (3.2 - 1.0) * 1.5, the trim
    // takes the form (3.2 - mix - 1.5 * noise squared) * 1.5. Here the mix term contributes 0.
    EXPECT_EQ(t.engine.levelTrim, (3.2 - 0.0 - 1.5 * singleSquare) * 1.5);
}

// The literal constants put note 69 within 0.01 samples of 440 Hz.
TEST(Update, PitchOfNote69IsConcertA) {
    TestEngine t;  // Tuning 0.5, Octave 0.5
    // The value is a half-period, so the target is kRate / 880: half of one 440 Hz cycle in
    // samples.
    const double halfPeriod69 = t.engine.basePeriod * std::exp(-0.05776226505 * 69);
    EXPECT_NEAR(halfPeriod69, kRate / 880.0, 0.01);
    EXPECT_EQ(t.engine.osc2Ratio, 1.0);

    // Octave steps double or halve it; Tuning spans one semitone each way.
    t.set(kParamOctave, 0.75f);
    // Octave 0.75 is one step above centre, so the half-period of note 69 halves, to kRate / 1760.
    EXPECT_NEAR(t.engine.basePeriod * std::exp(-0.05776226505 * 69), kRate / 1760.0, 0.01);
    // Octave goes back to centre first, so the next check sees only Tuning's effect.
    t.set(kParamOctave, 0.5f);
    t.set(kParamTuning, 1.0f);
    // Tuning at its top shortens the period by exactly one kSemitoneRatio, which is one semitone
    // up.
    EXPECT_NEAR(t.engine.basePeriod * std::exp(-0.05776226505 * 69),
                kRate / 880.0 / kSemitoneRatio, 0.01);
}

TEST(Update, EnvelopeRatesFollowTheTimeConstant) {
    // Control 0 is exp(-5.5) s, control 1 exp(2) s; filter stages and glide
    // step once per 32 samples, amplitude stages every sample.
    const struct {
        float value;
        double seconds;
    } cases[] = {{0.0f, std::exp(-5.5)}, {1.0f, std::exp(2.0)}};
    for (const auto& c : cases) {
        TestEngine t({{kParamAmpAttack, c.value},
                      {kParamAmpDecay, c.value},
                      {kParamAmpRelease, c.value},
                      {kParamFilterAttack, c.value},
                      {kParamFilterDecay, c.value},
                      {kParamFilterRelease, c.value}});
        // The coefficient is that of a one-pole step covering 1 sample. For the tick rate, 32
        // samples take the place of 1.
        const double perSample = 1.0 - std::exp(-1.0 / (c.seconds * kRate));
        const double perTick = 1.0 - std::exp(-32.0 / (c.seconds * kRate));
        // Each tolerance is relative (1e-12 of the expected value), because the rates span many
        // orders of magnitude between the two cases.
        EXPECT_NEAR(t.engine.ampAttackRate, perSample, perSample * 1e-12);
        EXPECT_NEAR(t.engine.ampDecayRate, perSample, perSample * 1e-12);
        EXPECT_NEAR(t.engine.filterAttackRate, perTick, perTick * 1e-12);
        EXPECT_NEAR(t.engine.filterDecayRate, perTick, perTick * 1e-12);
        EXPECT_NEAR(t.engine.filterReleaseRate, perTick, perTick * 1e-12);
        // Release at 0 gives the fixed rate 0.1 from the table, not the formula, so only control 1
        // is compared here.
        if (c.value >= 0.01f) {
            EXPECT_NEAR(t.engine.ampReleaseRate, perSample, perSample * 1e-12);
        }
    }
    TestEngine glide({{kParamGlideRate, 1.0f}});
    // Glide at control 1 uses a time constant of exp(1) seconds, stepped once per 32 samples.
    const double glidePerTick = 1.0 - std::exp(-32.0 / (std::exp(1.0) * kRate));
    EXPECT_NEAR(glide.engine.glideCoef, glidePerTick, glidePerTick * 1e-12);
}

TEST(Update, SampleRateRetunesAndRescales) {
    Program program;
    Engine engine;
    // Both updates use the same default program, so only the sample rate differs between them.
    engine.update(program.param, 44100.0);
    const double base = engine.basePeriod, attack = engine.ampAttackRate, lfo = engine.lfoStep;
    engine.update(program.param, 88200.0);
    // basePeriod is counted in samples, so doubling the rate doubles it. The per-sample attack
    // coefficient shrinks, and the LFO phase advance per 32-sample tick halves.
    EXPECT_NEAR(engine.basePeriod, 2.0 * base, 1e-9);
    EXPECT_LT(engine.ampAttackRate, attack);
    EXPECT_NEAR(engine.lfoStep, lfo / 2.0, 1e-15);
}

// Every field set below is running or controller state. After a parameter change, each must still
// hold its planted value, so update can only have rewritten coefficients derived from parameters.
TEST(Update, LeavesVoicesControllersAndRunningStateAlone) {
    TestEngine t;
    Engine& e = t.engine;
    e.voices[3].ampEnv = 0.5;
    e.voices[3].note = 60;
    e.cutoffSmoothed = 1.25;
    e.lfoPhase = 0.75;
    e.tickCounter = 17;
    e.lastNote = 64;
    e.modWheel = 0.01;
    e.pressure = 0.02;
    e.bendRatio = 1.1;
    e.midiVolume = 0.0007;
    e.sustain = 64;
    e.cutoffController = 0.3;
    t.set(kParamCutoff, 0.2f);
    EXPECT_EQ(e.voices[3].ampEnv, 0.5);
    EXPECT_EQ(e.voices[3].note, 60);
    EXPECT_EQ(e.cutoffSmoothed, 1.25);
    EXPECT_EQ(e.lfoPhase, 0.75);
    EXPECT_EQ(e.tickCounter, 17);
    EXPECT_EQ(e.lastNote, 64);
    EXPECT_EQ(e.modWheel, 0.01);
    EXPECT_EQ(e.pressure, 0.02);
    EXPECT_EQ(e.bendRatio, 1.1);
    EXPECT_EQ(e.midiVolume, 0.0007);
    EXPECT_EQ(e.sustain, 64);
    EXPECT_EQ(e.cutoffController, 0.3);
}

TEST(Reset, RestoresTheStartState) {
    // Filter Velocity at 0 sets velocityOff to 1 before reset. This lets the test show that reset
    // does not clear it.
    TestEngine t({{kParamFilterVelocity, 0.0f}});
    Engine& e = t.engine;
    for (Voice& v : e.voices) {
        v.ampEnv = 0.7;
        v.note = 40;
        v.osc1ArgStep = -2.0;
        v.filterLow = 0.3;
    }
    e.eventQueue[0] = 5;
    e.sustain = 64;
    e.activeVoices = 9;
    e.tickCounter = 11;
    e.lastNote = 50;
    e.noiseState = 7;
    e.bendRatio = e.bendPeriodFactor = 2.0;
    e.resonanceController = 0.3;
    e.midiVolume = 0.0008;
    e.modWheel = e.pressure = e.cutoffController = e.lfoPhase = e.cutoffSmoothed = 0.4;
    // Every value planted above differs from the start state, so each check after reset proves a
    // field was actually written.
    e.reset();

    EXPECT_EQ(e.eventQueue[0], kEventEnd);
    EXPECT_EQ(e.sustain, 0);
    EXPECT_EQ(e.activeVoices, 0);
    EXPECT_EQ(e.getActiveVoices(), 0);
    EXPECT_EQ(e.tickCounter, 0);
    EXPECT_EQ(e.lastNote, 0);
    EXPECT_EQ(e.voiceMode, 0);
    // The noise generator restarts from the fixed seed 22222.
    EXPECT_EQ(e.noiseState, 22222);
    EXPECT_EQ(e.velocityOff, 1);  // kept
    EXPECT_EQ(e.midiVolume, 0.0005);
    EXPECT_EQ(e.bendRatio, 1.0);
    EXPECT_EQ(e.bendPeriodFactor, 1.0);
    EXPECT_EQ(e.resonanceController, 1.0);
    // reset also zeroes these coefficients derived from parameters. They hold nothing usable until
    // the next update.
    for (double Engine::*m : {&Engine::basePeriod, &Engine::osc2Ratio, &Engine::cutoffBase,
                              &Engine::cutoffSmoothed, &Engine::lfoPhase, &Engine::modWheel,
                              &Engine::pressure, &Engine::cutoffController, &Engine::outputGain,
                              &Engine::glideBend, &Engine::levelTrim})
        EXPECT_EQ(e.*m, 0.0);
    for (const Voice& v : e.voices) {
        EXPECT_EQ(v.ampEnv, 0.0);
        EXPECT_EQ(v.note, 0);
        // Both argument steps return to 1.0, the state the oscillator tests treat as a fresh
        // voice.
        EXPECT_EQ(v.osc1ArgStep, 1.0);
        EXPECT_EQ(v.osc2ArgStep, 1.0);
        EXPECT_EQ(v.ampRate, 0.99);
        EXPECT_EQ(v.filterLow, 0.0);
    }
}
