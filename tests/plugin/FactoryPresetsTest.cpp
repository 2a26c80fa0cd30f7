// The factory bank of a new plug-in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program/FactoryPresets.h"
#include "tests/support/TestHost.h"

using namespace vst;
using testhost::Instance;

TEST(FactoryPresets, NamesInBankOrder) {
    // 52 names are listed here, each at most 22 characters long. Program 52, the first one after
    // them, is expected to be named "Empty".
    const char* names[kNumFactoryPresets] = {
        "5th Sweep Pad", "Echo Pad [KM]", "Space Chimes [KM]", "Solid Backing",
        "Velocity Backing [KM]", "Rubber Backing [RB]", "808 State Lead", "Mono Glide",
        "Detuned Techno Lead", "Hard Lead [KM]", "Bubble", "Monosynth", "Moogcury Lite",
        "Gangsta Whine", "Higher Synth [RB]", "303 Saw Bass", "303 Square Bass", "Analog Bass",
        "Analog Bass 2", "Low Pulses", "Sine Infra-Bass", "Wobble Bass [KM]", "Squelch Bass",
        "Rubber Bass [RB]", "Soft Pick Bass", "Fretless Bass", "Whistler", "Very Soft Pad",
        "Pizzicato", "Synth Strings", "Synth Strings 2", "Leslie Organ", "Click Organ",
        "Hard Organ", "Bass Clarinet", "Trumpet", "Soft Horn", "Brass Section", "Synth Brass",
        "Detuned Syn Brass [RB]", "Power PWM", "Water Velocity [KM]", "Ghost [KM]",
        "Soft E.Piano", "Thumb Piano", "Steel Drums [RB]", "Car Horn", "Helicopter",
        "Arctic Wind", "Thip", "Synth Tom", "Squelchy Frog"};
    Instance p;
    EXPECT_EQ(p.dispatch(effGetProgram), 0);
    for (int i = 0; i < kNumFactoryPresets; ++i) {
        EXPECT_EQ(p.programName(i), names[i]) << i;
        EXPECT_LE(std::string(names[i]).size(), 22u);
    }
    EXPECT_EQ(p.programName(52), "Empty");
}

// Every value lies in [0, 1] and is the float nearest to a two-decimal number. Tuning is always
// 0.5 and volume always 1.
TEST(FactoryPresets, ValuesFollowTheTableRules) {
    for (const FactoryPreset& preset : kFactoryPresets) {
        for (int i = 0; i < kNumParams; ++i) {
            const float v = preset.values[i];
            EXPECT_GE(v, 0.0f) << preset.name << " " << i;
            EXPECT_LE(v, 1.0f) << preset.name << " " << i;
            // The single-precision value nearest to a two-decimal number.
            const float twoDecimals = static_cast<float>(std::round(v * 100.0) / 100.0);
            EXPECT_EQ(v, twoDecimals) << preset.name << " " << i;
        }
        EXPECT_EQ(preset.values[kParamTuning], 0.5f) << preset.name;
        EXPECT_EQ(preset.values[kParamVolume], 1.0f) << preset.name;
    }
}

// Five programs are checked, each with all 25 values, compared exactly against float literals.
TEST(FactoryPresets, TheFiveDocumentedRowsAreExact) {
    struct Row {
        int program;
        float values[kNumParams];
    } rows[] = {
        {0, {1, .37f, .25f, .3f, .32f, .5f, .9f, .6f, .12f, 0, .5f, .9f, .89f, .9f, .73f, 0, .5f,
             1, .71f, .81f, .65f, 0, .5f, .5f, 1}},
        {1, {.88f, .51f, .5f, 0, .49f, .5f, .46f, .76f, .69f, .1f, .69f, 1, .86f, .76f, .57f, .3f,
             .8f, .68f, .66f, .79f, .13f, .25f, .45f, .5f, 1}},
        {7, {0, .25f, .5f, 1, .46f, .5f, .51f, 0, .5f, 0, 0, 0, .3f, 0, .25f, .37f, .5f, 1, .38f,
             .81f, .62f, 0, .5f, .5f, 1}},
        {15, {0, .51f, .5f, .83f, .49f, .5f, .55f, .75f, .69f, .35f, .5f, 0, .56f, 0, .56f, 0,
              .8f, 1, .24f, .26f, .49f, 0, .07f, .5f, 1}},
        {47, {0, .25f, .5f, 0, .35f, .5f, .08f, .36f, .69f, 1, .5f, 1, 1, 0, 1, .96f, .5f, 1,
              .92f, .97f, .5f, 1, 0, .5f, 1}},
    };
    Instance p;
    for (const Row& row : rows) {
        p.dispatch(effSetProgram, 0, row.program);
        for (int i = 0; i < kNumParams; ++i)
            EXPECT_EQ(p.getParameter(i), row.values[i]) << row.program << " " << i;
    }
}
