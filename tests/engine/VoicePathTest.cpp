// The voice path: oscillators, integrator, filter and envelopes of one
// voice, set up directly and checked against the formulas worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Engine.h"
#include "engine/VoicePath.h"

namespace {

const double kTestPi = std::acos(-1.0);

// A voice in its sustain stage at a fixed pitch, skipping note handling.
Voice sustainedVoice(double halfPeriod, double level, double mix) {
    Voice v;
    v.period = v.targetPeriod = halfPeriod;
    v.osc2Ratio = 1.0;
    v.osc1Level = level;
    v.osc2Level = level * mix;
    v.ampEnv = 1.0;
    v.ampTarget = 1.0;
    v.ampRate = 0.0;
    v.filterKey = 1.0 / halfPeriod;
    v.filterCoef = 0.5;
    v.filterEnv = 0;
    v.filterEnvTarget = 0;
    v.filterEnvRate = 0;
    return v;
}

// An engine holding the given voices, coefficients neutral, nothing queued.
void prepareEngine(Engine& e) {
    e.reset();
    e.outputGain = 1.0;
    e.filterDamping = 0.5;
    e.cutoffBase = e.cutoffSmoothed = 4.0;
    e.glideCoef = 1.0;
    e.noiseState = 22222;
}

std::vector<double> renderEngine(Engine& e, int frames) {
    std::vector<double> left(frames), right(frames);
    e.render(left.data(), right.data(), frames);
    EXPECT_EQ(left, right);
    return left;
}

TEST(OscillatorTest, FreshOscillatorStartsACycleAtArgumentMinusOne) {
    Voice v;  // argument 0, step 1.0
    v.osc1Level = 0.25;
    const double level = 0.25, L = 50.3;
    const double first = oscillatorStep<1>(v, L);

    const double m = 49.5;  // nearest whole number to L, less one half
    EXPECT_EQ(v.osc1Arg, -1.0);
    EXPECT_DOUBLE_EQ(v.osc1Dc, -0.5 * level / m);
    EXPECT_DOUBLE_EQ(v.osc1ArgMax, kTestPi * m);
    EXPECT_DOUBLE_EQ(v.osc1ArgStep, kTestPi * m / L);
    EXPECT_DOUBLE_EQ(v.osc1SinCoef, 2 * std::cos(v.osc1ArgStep));
    EXPECT_DOUBLE_EQ(first, level * std::sin(1.0));

    // The next sample continues the cycle through the recursion.
    const double second = oscillatorStep<1>(v, L);
    const double a = -1.0 + kTestPi * m / L;
    EXPECT_NEAR(second, level * std::sin(a) / a, 1e-15);
    // Oscillator 2 has its own members and level.
    EXPECT_EQ(v.osc2Arg, 0.0);
    EXPECT_EQ(oscillatorStep<2>(v, L), 0.0);
    EXPECT_EQ(v.osc2Arg, -1.0);
}

// A cycle start reuses the shape of the one before when the half-period is
// bit for bit the same; it must leave exactly the state a start on a fresh
// oscillator leaves, also right after a different half-period (0.0 and
// -0.0 differ in their step), and after a note start invalidated the shape.
TEST(OscillatorTest, RepeatedCycleStartsLeaveTheStateOfAFreshStart) {
    auto start = [](Voice& v, double halfPeriod) {
        v.osc1Arg = 0.5;
        v.osc1ArgStep = -0.7;  // falling towards 1: the next step starts a cycle
        return oscillatorStep<1>(v, halfPeriod);
    };
    // Bit for bit, NaN included (a half-period of 0 gives an infinite step).
    auto same = [](const Voice& a, const Voice& b) {
        const double Voice::*fields[] = {&Voice::osc1Arg,  &Voice::osc1ArgStep,
                                         &Voice::osc1ArgMax, &Voice::osc1Dc,
                                         &Voice::osc1SinA, &Voice::osc1SinB,
                                         &Voice::osc1SinCoef};
        for (auto f : fields)
            if (std::memcmp(&(a.*f), &(b.*f), sizeof(double)) != 0) return false;
        return true;
    };
    const double halfPeriods[] = {50.3, 50.3, 0.0, -0.0, 7.25, 7.25, 1e6, 50.3};
    Voice running;
    running.osc1Level = 0.25;
    for (double L : halfPeriods) {
        Voice fresh;
        fresh.osc1Level = running.osc1Level;
        const double a = start(running, L), b = start(fresh, L);
        EXPECT_TRUE(same(running, fresh)) << "half-period " << L;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "half-period " << L;
    }
    // A new level at the same half-period: the note start that sets it
    // invalidates the shape, and dc follows the new level.
    running.osc1Level = 0.5;
    running.osc1StartHalfPeriod = std::nan("");
    Voice fresh;
    fresh.osc1Level = 0.5;
    start(running, 50.3);
    start(fresh, 50.3);
    EXPECT_TRUE(same(running, fresh));
}

// The shape kept between cycle starts carries the oscillator's level; a
// note started again on the same voice at another velocity must not start
// its cycles with the old one. The reference forgets the shape before
// every sample.
TEST(OscillatorTest, CycleShapeFollowsTheVelocityOfANewNote) {
    auto play = [](bool forgetShapes) {
        // Mono (one voice for every note), velocity heard.
        enginetest::TestEngine t({{kParamMode, 0.51f}, {kParamFilterVelocity, 0.5f}});
        Engine& e = t.engine;
        std::vector<double> out;
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                if (forgetShapes)
                    for (Voice& v : e.voices) v.osc1StartHalfPeriod = v.osc2StartHalfPeriod = NAN;
                double left, right;
                e.render(&left, &right, 1);
                out.push_back(left);
            }
        };
        auto note = [&](unsigned char velocity) {
            const unsigned char data[3] = {0x90, 60, velocity};
            e.beginEvents();
            e.midiEvent(0, data);
            e.endEvents();
        };
        note(127);
        run(2000);
        note(0);
        run(100);
        note(30);
        run(3000);
        EXPECT_GT(std::fabs(out.back()) + std::fabs(out[2500]), 0.0);
        return out;
    };
    EXPECT_EQ(play(false), play(true));
}

TEST(OscillatorTest, PulsesAreSincsSpacedTwoHalfPeriodsApart) {
    Voice v;
    v.osc1Level = 1.0;
    const double level = 1.0, L = 37.7;
    std::vector<int> starts;
    int turns = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool starting = !(v.osc1Arg + v.osc1ArgStep > 1.0);
        const double before = v.osc1ArgStep;
        const double r = oscillatorStep<1>(v, L);
        const double arg = v.osc1Arg;
        if (starting) {
            starts.push_back(i);
            EXPECT_EQ(r, arg * arg > 0.1 ? level * std::sin(arg) / arg : level);
        } else {
            if (before > 0 && v.osc1ArgStep < 0) ++turns;
            // The recursion keeps tracking level * sin(arg) / arg, also after the turn.
            ASSERT_NEAR(r, level * std::sin(arg) / arg, 1e-9) << "sample " << i;
        }
    }
    ASSERT_GT(starts.size(), 40u);
    // The pulse centre sits between samples; its mean spacing is exactly 2L.
    const double spacing = double(starts.back() - starts.front()) / double(starts.size() - 1);
    EXPECT_NEAR(spacing, 2 * L, 0.05);
    EXPECT_EQ(turns, int(starts.size()) - 1);  // one turn per cycle
}

// The first two samples of a fresh voice, worked out from the formulas.
TEST(VoiceStepTest, FirstSamplesOfAFreshVoice) {
    Voice v = sustainedVoice(50.3, 0.01, 0.5);
    v.osc1ArgStep = v.osc2ArgStep = 1.0;  // a fresh voice
    v.osc2Ratio = 0.8;
    v.ampEnv = 0.5;
    v.ampTarget = 2.0;
    v.ampRate = 0.01;
    v.filterEnvTarget = 2.0;
    v.filterEnvRate = 0.1;
    v.filterCoef = 0;
    BlockValues b;
    b.noiseAmp = 0;
    b.periodBend = 0.9;
    b.cutoffBend = 1.1;
    b.glide = 1.0;
    b.envDepth = 2.0;
    b.q = 0.3;
    b.coefLimit = 1.97 - 0.85 * 0.3;
    Modulation m;
    m.cutoffTarget = 3.0;
    m.mod1 = 1.01;
    m.mod2 = 0.98;
    double fz = 1.0;
    const double noise = 0.003;

    const double out1 = voiceStep<true>(v, b, m, noise, fz);

    const double L1 = 50.3 * 1.01 * 0.9, L2 = 0.8 * 50.3 * 0.98 * 0.9;
    const double m1 = std::floor(L1 + 0.5) - 0.5, m2 = std::floor(L2 + 0.5) - 0.5;
    const double r1 = 0.01 * std::sin(1.0), r2 = 0.005 * std::sin(1.0);
    const double integrator = (-0.5 * 0.01 / m1) + r1 - (-0.5 * 0.005 / m2) - r2;
    EXPECT_NEAR(v.integrator, integrator, 1e-17);
    EXPECT_DOUBLE_EQ(v.ampEnv, 0.5 + 0.01 * 1.5);
    EXPECT_DOUBLE_EQ(v.filterEnv, 0.2);
    EXPECT_DOUBLE_EQ(fz, 1.0 + 0.005 * 2.0);
    const double coef = std::exp(2.0 * 0.2 + 1.01) / 50.3 * 1.1;
    EXPECT_DOUBLE_EQ(v.filterCoef, coef);
    const double x = integrator + noise;
    const double low = coef * 0.0;
    double band = -coef * (low - x);
    band -= 0.20000000298023224 * band * band * band;
    EXPECT_NEAR(v.filterBand, band, 1e-17);
    EXPECT_EQ(v.filterPrevIn, v.integrator + noise);
    EXPECT_EQ(out1, v.ampEnv * v.filterLow);

    // Second sample: both cycles continue, no control-rate work.
    const Voice before = v;
    voiceStep<false>(v, b, m, 0.0, fz);
    const double a1 = -1.0 + kTestPi * m1 / L1, a2 = -1.0 + kTestPi * m2 / L2;
    const double integrator2 = 0.997 * before.integrator + before.osc1Dc +
                               0.01 * std::sin(a1) / a1 - before.osc2Dc -
                               0.005 * std::sin(a2) / a2;
    EXPECT_NEAR(v.integrator, integrator2, 1e-15);
    EXPECT_EQ(v.filterEnv, before.filterEnv);
    EXPECT_EQ(v.filterCoef, before.filterCoef);
    EXPECT_EQ(fz, 1.0 + 0.005 * 2.0);
}

TEST(VoiceStepTest, AttackEndsAtTheFirstTickAfterTheLevelPassesOne) {
    Voice v = sustainedVoice(40, 0.01, 0);
    v.ampEnv = 0.999;
    v.ampTarget = 2.0;
    v.ampRate = 0.01;
    BlockValues b;
    b.ampDecayRate = 0.123;
    b.ampSustainLevel = 0.4;
    b.coefLimit = 1.97;
    Modulation m;
    double fz = 0;
    voiceStep<false>(v, b, m, 0, fz);  // passes 1.0, but no tick
    EXPECT_GT(v.ampEnv, 1.0);
    EXPECT_EQ(v.ampTarget, 2.0);
    voiceStep<true>(v, b, m, 0, fz);
    EXPECT_EQ(v.ampTarget, 0.4);
    EXPECT_EQ(v.ampRate, 0.123);
}

TEST(VoiceStepTest, GlideUpwardsTakesTwoStepsPerTick) {
    BlockValues b;
    b.glide = 0.1;
    b.coefLimit = 1.97;
    Modulation m;
    double fz = 0;
    Voice up = sustainedVoice(50, 0.01, 0);
    up.period = 100;  // gliding to a higher pitch
    voiceStep<true>(up, b, m, 0, fz);
    EXPECT_DOUBLE_EQ(up.period, 100 - 5.0 - 4.5);
    Voice down = sustainedVoice(100, 0.01, 0);
    down.period = 50;
    voiceStep<true>(down, b, m, 0, fz);
    EXPECT_DOUBLE_EQ(down.period, 55);
}

TEST(VoiceStepTest, FilterCoefficientIsBounded) {
    struct Case {
        double q, coef, expected;
    } cases[] = {
        {0.0, 5.0, 1.97},          // full resonance and a high cutoff
        {1.0, 5.0, 1.97 - 0.85},   // more damping, lower limit
        {0.0, 0.3, 0.3},           // within the bound, untouched
    };
    for (const Case& c : cases) {
        Engine e;
        prepareEngine(e);
        e.filterDamping = c.q;
        e.tickCounter = 10;  // the first sample is no tick
        e.voices[0] = sustainedVoice(50, 0.01, 0);
        e.voices[0].filterCoef = c.coef;
        e.voices[1].filterCoef = 5.0;  // not sounding: left alone
        e.activeVoices = 1;
        renderEngine(e, 1);
        EXPECT_EQ(e.voices[0].filterCoef, c.expected) << c.q << " " << c.coef;
        EXPECT_EQ(e.voices[1].filterCoef, 5.0);
    }
    // On a tick the coefficient is never below 0.005.
    Voice v = sustainedVoice(50, 0.01, 0);
    v.filterKey = 1e-9;
    BlockValues b;
    b.coefLimit = 1.97;
    Modulation m;
    double fz = 0;
    voiceStep<true>(v, b, m, 0, fz);
    EXPECT_EQ(v.filterCoef, 0.005);
}

// Two equal trains at the same pitch and phase cancel before the filter.
TEST(VoiceStepTest, EqualOscillatorsCancel) {
    Voice v = sustainedVoice(45.6, 0.01, 1.0);
    BlockValues b;
    b.coefLimit = 1.97;
    Modulation m;
    double fz = 3;
    for (int i = 0; i < 500; ++i) voiceStep<false>(v, b, m, 0, fz);
    // Only rounding remains, against pulses of 0.01.
    EXPECT_LT(std::fabs(v.integrator), 1e-15);
    EXPECT_LT(std::fabs(v.filterLow), 1e-15);
}

// Pitch is 1 / (2 * half-period): measured from zero crossings of the
// rendered wave, one octave per halving.
TEST(VoicePathTest, PitchFollowsTheHalfPeriod) {
    const double halfPeriods[] = {200.0, 100.0, 50.0, 25.0};
    double previous = 0;
    for (double L : halfPeriods) {
        Engine e;
        prepareEngine(e);
        e.voices[0] = sustainedVoice(L, 0.01, 0);
        // Cutoff at 0: the coefficient is filterKey, below the fundamental,
        // which leaves little more than a sine.
        e.cutoffBase = e.cutoffSmoothed = 0;
        e.voices[0].filterKey = 2.0 / L;
        e.activeVoices = 1;
        const std::vector<double> out = renderEngine(e, 44100);
        int upward = 0;
        int first = -1, last = -1;
        for (int i = 4000; i < 44100; ++i) {
            if (out[i - 1] < 0 && out[i] >= 0) {
                ++upward;
                if (first < 0) first = i;
                last = i;
            }
        }
        const double measured = double(last - first) / double(upward - 1);
        EXPECT_NEAR(measured, 2 * L, 0.02 * L) << "half-period " << L;
        if (previous > 0) {
            EXPECT_NEAR(previous / measured, 2.0, 0.02);
        }
        previous = measured;
    }
}

}  // namespace
