// Every factory sound plays: a held note is audible, finite and not
// absurdly loud, whichever voice mode and octave the program uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "program/FactoryPresets.h"
#include "tests/support/TestHost.h"

using namespace vst;
using testhost::Instance;
using testhost::MidiList;

namespace {

struct Level {
    double peak = 0;
    double rms = 0;
    bool finite = true;
};

// Holds middle C at velocity 100 for one second (a few sounds, such as
// the slow pads, need that long to swell).
Level holdNote(int program) {
    Instance p;
    p.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    p.dispatch(effMainsChanged, 0, 1);
    p.dispatch(effSetProgram, 0, program);
    MidiList notes;
    notes.noteOn(0, 60, 100);
    notes.sendTo(p);
    const std::vector<float> out = p.render(44100);
    Level level;
    double sum = 0;
    for (float s : out) {
        if (!std::isfinite(s)) level.finite = false;
        level.peak = std::max(level.peak, static_cast<double>(std::fabs(s)));
        sum += static_cast<double>(s) * s;
    }
    level.rms = std::sqrt(sum / out.size());
    return level;
}

}  // namespace

TEST(FactorySounds, EveryProgramSoundsWithinSaneLevels) {
    for (int program = 0; program < kNumFactoryPresets; ++program) {
        const Level level = holdNote(program);
        const char* name = kFactoryPresets[program].name;
        EXPECT_TRUE(level.finite) << program << " " << name;
        // Audible: above -46 dBFS at the loudest point within the second
        // ("Helicopter", noise through a slowly opening filter, reaches
        // about -39 dBFS; everything else -15 dBFS or more).
        EXPECT_GT(level.peak, 0.005) << program << " " << name;
        // One note stays below +6 dBFS (the loudest designs sit near 0 dBFS).
        EXPECT_LT(level.peak, 2.0) << program << " " << name;
        if (std::getenv("PELQA_PRINT_LEVELS"))
            std::printf("%2d %-24s peak %6.1f dB rms %6.1f dB\n", program, name,
                        20 * std::log10(level.peak + 1e-12), 20 * std::log10(level.rms + 1e-12));
    }
}
