// The factory bank against the rules it was designed to: every program
// rendered offline on the sound-check phrase, the designed rows held to
// the figures `pelqa check-sounds` prints. The five given rows are checked
// exact elsewhere (FactoryPresetsTest); here they only count towards the
// bank's median loudness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "program/FactoryPresets.h"
#include "tests/support/TestHost.h"
#include "tools/SoundCheck.h"

using namespace vst;
using testhost::Instance;

namespace {

const std::set<int> kGivenRows = {0, 1, 7, 15, 47};

bool designed(int program) { return kGivenRows.count(program) == 0; }

void open(Instance& p) {
    p.dispatch(effSetSampleRate, 0, 0, nullptr, float(soundcheck::kSampleRate));
    p.dispatch(effMainsChanged, 0, 1);
}

struct Checked {
    soundcheck::Figures figures;
    soundcheck::Print print;
};

// Plays the phrase through program `program`; when `values` is given, they
// replace the program's values first.
Checked checkProgram(int program, const float* values = nullptr) {
    Instance phrase, fresh;
    for (Instance* p : {&phrase, &fresh}) {
        open(*p);
        p->dispatch(effSetProgram, 0, program);
        if (values)
            for (int i = 0; i < kNumParams; ++i) p->setParameter(i, values[i]);
    }
    soundcheck::Recording recording;
    Checked c;
    c.figures = soundcheck::check(phrase.effect(), fresh.effect(), recording);
    c.print = soundcheck::printOf(recording, c.figures.loudnessLufs);
    return c;
}

// One test for all the rules that need the rendered bank: ctest runs each
// test in a process of its own, and the bank is rendered once.
TEST(FactoryBank, DesignedProgramsKeepTheBankRules) {
    std::vector<Checked> bank;
    for (int p = 0; p < kNumFactoryPresets; ++p) bank.push_back(checkProgram(p));
    auto name = [](int p) { return kFactoryPresets[p].name; };

    std::vector<double> loudness;
    for (const Checked& c : bank) loudness.push_back(c.figures.loudnessLufs);
    std::sort(loudness.begin(), loudness.end());
    const double median = 0.5 * (loudness[loudness.size() / 2 - 1] + loudness[loudness.size() / 2]);

    for (int p = 0; p < kNumFactoryPresets; ++p) {
        if (!designed(p)) continue;
        const soundcheck::Figures& f = bank[size_t(p)].figures;
        SCOPED_TRACE(std::to_string(p) + " " + name(p));
        // The same note as loud on a fresh voice as on used ones.
        EXPECT_LE(f.spreadDb, soundcheck::kMaxSpreadDb);
        EXPECT_NEAR(f.loudnessLufs, median, soundcheck::kMaxLoudnessOffsetLu);
        EXPECT_LE(f.chordPeakDb, soundcheck::kMaxChordPeakDb);
        EXPECT_FALSE(f.tailCapped);
        EXPECT_LE(f.tailSeconds, soundcheck::kMaxTailSeconds);
        // Bass notes within reach of speakers, and pitched.
        EXPECT_GT(f.lowestHz, 0) << "no pitch heard on the bass line";
        EXPECT_GE(f.lowestHz, soundcheck::kMinBassHz);
    }

    // No two designed programs that a listener could not tell apart.
    for (int a = 0; a < kNumFactoryPresets; ++a)
        for (int b = a + 1; b < kNumFactoryPresets; ++b) {
            if (!designed(a) || !designed(b)) continue;
            EXPECT_GE(soundcheck::distance(bank[size_t(a)].print, bank[size_t(b)].print),
                      soundcheck::kMinDistanceDb)
                << a << " " << name(a) << " and " << b << " " << name(b);
        }
}

// An Octave value just under a step jumps a whole octave when nudged.
TEST(FactoryBankTable, OctaveValuesStayClearOfASteps) {
    const double steps[] = {1 / 4.9, 2 / 4.9, 3 / 4.9, 4 / 4.9};
    for (int p = 0; p < kNumFactoryPresets; ++p) {
        if (!designed(p)) continue;
        const double octave = kFactoryPresets[p].values[kParamOctave];
        for (double step : steps)
            EXPECT_GE(std::fabs(octave - step), 0.02 - 1e-6)
                << p << " " << kFactoryPresets[p].name << " octave " << octave;
    }
}

// The rules catch what the bank was redesigned for: rows as they were
// before, each with the fault the check must find.
TEST(FactoryBankTable, TheChecksFindTheOldFaults) {
    struct Case {
        const char* fault;
        int program;
        float values[kNumParams];
        bool (*found)(const soundcheck::Figures&);
    } cases[] = {
        {"fresh voices cancel (Brass Section)", 37,
         {.7f, .5f, .6f, 0, .3f, .5f, .4f, .2f, .68f, 0, .6f, .4f, .55f, .5f, .45f, .3f, .5f, .9f,
          .45f, .72f, .57f, 0, .5f, .5f, 1},
         [](const soundcheck::Figures& f) { return f.spreadDb > soundcheck::kMaxSpreadDb; }},
        {"two octaves down (Sine Infra-Bass)", 20,
         {0, .5f, .5f, .6f, .3f, .5f, .3f, 0, .5f, 0, 0, 0, 0, 1, 0, 0, .5f, 1, .3f, .5f, .49f, 0, 0,
          .5f, 1},
         [](const soundcheck::Figures& f) {
             return f.lowestHz > 0 && f.lowestHz < soundcheck::kMinBassHz;
         }},
        {"endless tail (Ghost)", 42,
         {.2f, .5f, .5f, 0, .3f, .5f, .4f, .8f, .6f, .4f, .5f, .8f, .8f, .7f, .8f, .8f, .8f, .8f,
          .8f, .45f, .65f, .5f, .6f, .5f, 1},
         [](const soundcheck::Figures& f) {
             return f.tailCapped || f.tailSeconds > soundcheck::kMaxTailSeconds;
         }},
        {"chord clips (Hard Organ)", 33,
         {1, .75f, .5f, 0, .3f, .5f, .65f, .3f, .5f, 0, .5f, 0, 0, 1, 0, 0, 0, 1, .05f, .5f, .4f, 0,
          .5f, .5f, 1},
         [](const soundcheck::Figures& f) { return f.chordPeakDb > soundcheck::kMaxChordPeakDb; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.found(checkProgram(c.program, c.values).figures)) << c.fault;
}

}  // namespace
