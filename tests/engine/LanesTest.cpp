// Every build of the voice loops against the voice-by-voice build, sample by
// sample: the builds with vector lanes run many voices side by side, and
// must give each voice exactly the bits the plain voice step gives it,
// through cycle starts, turning points, glides, vibrato, bends, filter
// movement and voices starting and dying in the middle of a run, in every
// voice mode, both sample formats and several block sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/VoiceRuns.h"
#include "program/Program.h"

namespace {

using namespace enginetest;

struct LaneScenario {
    const char* name;
    std::vector<std::pair<int, float>> program;  // changes to the default program
    int block;
    int frames;
    bool asDouble;
    std::vector<Action> actions;  // in frame order
    int32_t leastVoices;          // sounding together at some block end
};

// `count` notes from `first`, `step` apart, struck at `frame` + k * `spread`
// with velocities all over the range.
std::vector<Action> chord(int32_t frame, int first, int step, int count, int32_t spread = 0) {
    std::vector<Action> a;
    for (int k = 0; k < count; ++k)
        a.push_back(on(frame + k * spread, first + k * step, 30 + (k * 29) % 98));
    return a;
}

std::vector<Action> release(int32_t frame, int first, int step, int count, int32_t spread = 0) {
    std::vector<Action> a;
    for (int k = 0; k < count; ++k) a.push_back(off(frame + k * spread, first + k * step));
    return a;
}

std::vector<Action> join(std::initializer_list<std::vector<Action>> parts) {
    std::vector<Action> a;
    for (const std::vector<Action>& p : parts) a.insert(a.end(), p.begin(), p.end());
    return byFrame(std::move(a));
}

// Forty notes struck one after another and held, under the pedal for a
// while: the last eight steal voices.
std::vector<Action> stealing() {
    std::vector<Action> a = {cc(1000, 64, 127), cc(9000, 64, 0)};
    for (int k = 0; k < 40; ++k) {
        a.push_back(on(k * 200 + k % 5, 30 + (k * 7) % 60, 20 + (k * 13) % 100));
        if (k % 4 == 1) a.push_back(off(k * 200 + 1500 + k, 30 + (k * 7) % 60));
    }
    return byFrame(std::move(a));
}

// A line from frame 3000 on, with legato overlaps and a bend.
std::vector<Action> line() {
    return {on(3050, 60), on(3500, 64), off(3700, 60),  on(4100, 67),      off(4500, 64),
            off(5000, 67), on(5200, 55), bend(5300, 12000), on(6001, 79), off(6500, 79),
            off(7000, 55)};
}

// A chord rings out while the mode changes and the line plays on voice 0.
std::vector<Action> lineOverRingingChord(float mode) {
    return join({chord(0, 40, 3, 10), release(2900, 40, 3, 10), {param(3000, kParamMode, mode)},
                 line()});
}

std::vector<Action> cutoffSweep() {
    std::vector<Action> a = join({chord(0, 36, 3, 20, 11), release(9000, 36, 3, 20, 5),
                                  {pressure(3000, 120), param(6000, kParamCutoff, 0.8f)}});
    for (int32_t f = 500; f < 12000; f += 600) a.push_back(cc(f, 74, (f / 600 * 37) % 128));
    return byFrame(std::move(a));
}

// Notes 111 and up have half-periods of three to six samples: a cycle start
// every few samples, and folded pitches. Releases at the default release
// time die away within some 70 samples, mostly in the middle of a stretch.
std::vector<LaneScenario> scenarios() {
    return {
        {"3 low voices", {}, 512, 9000, false,
         join({chord(0, 24, 5, 3), release(6000, 24, 5, 3, 7)}), 3},
        {"8 voices struck at odd frames, noise", {{kParamNoise, 0.5f}}, 33, 9000, true,
         chord(5, 48, 3, 8, 23), 8},
        {"9 voices at the half-period floor", {}, 100, 6000, false, chord(0, 111, 2, 9, 3), 9},
        {"16 voices two octaves up, detuned",
         {{kParamOctave, 1.0f}, {kParamSemi, 0.7f}, {kParamFine, 0.6f}, {kParamOscMix, 0.6f}},
         512, 9000, true, chord(0, 40, 4, 16, 1), 16},
        {"17 voices in blocks of one", {{kParamAmpAttack, 0.3f}}, 1, 4000, false,
         join({chord(0, 36, 3, 17, 7), release(3000, 36, 3, 17, 11)}), 17},
        {"32 voices with noise, all notes off, struck again",
         {{kParamNoise, 0.9f}, {kParamOscMix, 0.4f}}, 512, 12000, false,
         join({chord(0, 30, 2, 32, 1), {cc(8000, 123, 0)}, chord(8100, 31, 3, 24, 1)}), 32},
        {"32 voices dying one after another", {}, 100, 9000, true,
         join({chord(0, 40, 1, 32), release(3001, 40, 1, 32, 37), chord(5000, 60, 5, 10, 13)}),
         32},
        {"40 notes steal voices", {{kParamAmpRelease, 0.1f}, {kParamAmpDecay, 0.4f},
                                   {kParamAmpSustain, 0.5f}},
         33, 12000, false, stealing(), 32},
        {"p-glide: chords move",
         {{kParamMode, kModePGlide}, {kParamGlideRate, 0.5f}, {kParamGlideBend, 0.8f},
          {kParamAmpRelease, 0.2f}},
         100, 12000, false,
         join({chord(0, 48, 4, 6), release(4000, 48, 4, 6), chord(4000, 50, 4, 6, 3),
               release(8000, 50, 4, 6), chord(8003, 45, 5, 6)}),
         12},
        {"p-legato: overlapping lines",
         {{kParamMode, kModePLegato}, {kParamGlideRate, 0.3f}, {kParamGlideBend, 0.2f}}, 512,
         12000, true,
         join({chord(0, 36, 7, 5), chord(2000, 60, 2, 6, 250), release(5000, 60, 2, 6, 250),
               chord(7001, 72, 3, 4)}),
         11},
        {"mono over a ringing chord", {{kParamAmpRelease, 0.4f}}, 33, 9000, false,
         lineOverRingingChord(kModeMono), 10},
        {"m-legato over a ringing chord", {{kParamAmpRelease, 0.4f}}, 100, 9000, true,
         lineOverRingingChord(kModeMLegato), 10},
        {"m-glide over a ringing chord", {{kParamAmpRelease, 0.4f}, {kParamGlideRate, 0.6f}},
         512, 9000, false, lineOverRingingChord(kModeMGlide), 10},
        {"m-glide alone: held keys, then the line",
         {{kParamMode, kModeMGlide}, {kParamGlideRate, 0.6f}, {kParamNoise, 0.3f}}, 33, 9000,
         true, join({chord(0, 40, 3, 5, 400), release(2300, 40, 3, 5, 150), line()}), 1},
        {"vibrato, mod wheel and bend", {{kParamPwmVibrato, 0.9f}, {kParamLfoRate, 0.8f}}, 33,
         12000, true,
         join({chord(0, 43, 5, 12, 2),
               {cc(1000, 1, 100), bend(2000, 0), bend(4000, 16383), cc(6000, 1, 30),
                bend(8000, 5000), bend(9000, 8192)}}),
         12},
        {"pulse width", {{kParamPwmVibrato, 0.1f}, {kParamLfoRate, 0.6f}, {kParamOscMix, 0.8f}},
         512, 9000, false,
         join({chord(0, 50, 2, 8), chord(3000, 50, 2, 8, 5), release(6000, 50, 2, 8, 9)}), 16},
        {"filter envelope and cutoff movement",
         {{kParamFilterEnv, 0.95f}, {kParamFilterAttack, 0.2f}, {kParamFilterDecay, 0.4f},
          {kParamFilterSustain, 0.3f}, {kParamFilterRelease, 0.3f}, {kParamResonance, 0.85f},
          {kParamCutoff, 0.3f}, {kParamFilterLfo, 0.6f}, {kParamFilterVelocity, 0.9f},
          {kParamLfoRate, 0.5f}},
         100, 12000, false, cutoffSweep(), 20},
    };
}

struct Take {
    std::vector<double> left, right;  // float samples widened, which keeps their bits apart
    int32_t mostVoices = 0;
    double peak = 0;
};

template <typename Sample>
Take perform(const LaneScenario& s) {
    TestEngine t;
    for (const auto& change : s.program) t.set(change.first, change.second);
    Take take;
    std::vector<Sample> left(s.block), right(s.block);
    size_t next = 0;
    for (int32_t start = 0; start < s.frames; start += s.block) {
        const int32_t frames = std::min(s.block, s.frames - start);
        bool midi = false;
        for (; next < s.actions.size() && s.actions[next].frame < start + frames; ++next) {
            const Action& a = s.actions[next];
            if (a.param >= 0) {
                t.set(a.param, a.value);
                continue;
            }
            if (!midi) t.engine.beginEvents();
            midi = true;
            const unsigned char data[3] = {a.status, a.data1, a.data2};
            t.engine.midiEvent(a.frame - start, data);
        }
        if (midi) t.engine.endEvents();
        t.engine.render(left.data(), right.data(), frames);
        take.left.insert(take.left.end(), left.begin(), left.begin() + frames);
        take.right.insert(take.right.end(), right.begin(), right.begin() + frames);
        take.mostVoices = std::max(take.mostVoices, t.engine.activeVoices);
    }
    for (double x : take.left) take.peak = std::max(take.peak, std::fabs(x));
    return take;
}

Take perform(const LaneScenario& s) {
    return s.asDouble ? perform<double>(s) : perform<float>(s);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Index of the first sample whose bits differ, or -1.
int64_t firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (!sameBits(a[i], b[i])) return static_cast<int64_t>(i);
    return a.size() == b.size() ? -1 : static_cast<int64_t>(std::min(a.size(), b.size()));
}

bool expectSameSamples(const std::vector<double>& got, const std::vector<double>& reference,
                       const char* channel, const LaneScenario& s, const char* build) {
    const int64_t i = firstDifference(got, reference);
    if (i < 0) return true;
    const size_t at = static_cast<size_t>(i);
    ADD_FAILURE() << s.name << " (" << (s.asDouble ? "double" : "float") << ", blocks of "
                  << s.block << "), build " << build << ": " << channel
                  << " differs first at sample " << i << ": "
                  << (at < got.size() ? got[at] : NAN) << " against "
                  << (at < reference.size() ? reference[at] : NAN);
    return false;
}

TEST(Lanes, EveryBuildGivesTheVoiceByVoiceSamples) {
    const int32_t builds = voiceRunsBuilds();
    const int32_t reference = builds - 1;
    for (const LaneScenario& s : scenarios()) {
        ASSERT_STREQ(chooseVoiceRuns(reference), "voice by voice");
        const Take expected = perform(s);
        EXPECT_GE(expected.mostVoices, s.leastVoices) << s.name;
        EXPECT_GT(expected.peak, 0.001) << s.name;
        for (int32_t build = 0; build < reference; ++build) {
            const char* name = chooseVoiceRuns(build);
            const Take got = perform(s);
            if (expectSameSamples(got.left, expected.left, "left", s, name))
                expectSameSamples(got.right, expected.right, "right", s, name);
        }
    }
    chooseVoiceRuns(0);
}

}  // namespace
