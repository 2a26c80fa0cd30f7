// Parameter values, names, labels and the command indices through setParameter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/Program.h"
#include "tests/support/TestHost.h"

using namespace vst;
using testhost::Instance;

// Each name must match the table, with every byte from its terminator up to index 8 set to zero
// and byte 9 left alone, so a name always fills exactly nine bytes.
TEST(ParameterCatalogue, HostNamesArePaddedToEightBytes) {
    const char* names[kNumParams] = {
        "OSC Mix", "Semi",    "Fine",    "Glide",   "Gld Rate", "Gld Bend", "Cutoff",
        "Res",     "Flt Env", "Flt LFO", "Flt Vel", "Flt Att",  "Flt Dec",  "Flt Sus",
        "Flt Rel", "Amp Att", "Amp Dec", "Amp Sus", "Amp Rel",  "LFO Rate", "PWM/Vib",
        "Noise",   "Octave",  "Tuning",  "Volume"};
    Instance p;
    for (int i = 0; i < kNumParams; ++i) {
        char text[16];
        // Filling the buffer with 'x' first makes any unwritten byte visible: an 'x' left before
        // index 9 means the padding is missing.
        std::memset(text, 'x', sizeof text);
        p.dispatch(effGetParamName, i, 0, text);
        EXPECT_STREQ(text, names[i]);
        for (size_t k = std::strlen(names[i]); k <= 8; ++k) EXPECT_EQ(text[k], 0) << i;
        EXPECT_EQ(text[9], 'x') << "wrote past nine bytes";
    }
}

// Each index here is outside the 25 named parameters, counting both ends (negative) and values far
// past the end, so none of the three calls should find a parameter.
TEST(ParameterCatalogue, OutOfRangeIndicesLeaveBuffersAlone) {
    Instance p;
    for (int index : {25, -1, 102, 1000}) {
        char name[16] = "untouched";
        char display[16] = "untouched";
        p.dispatch(effGetParamName, index, 0, name);
        p.dispatch(effGetParamDisplay, index, 0, display);
        EXPECT_STREQ(name, "untouched");
        EXPECT_STREQ(display, "untouched");
        // Reading a parameter that does not exist yields 0 instead of failing.
        EXPECT_EQ(p.getParameter(index), 0.0f);
    }
}

TEST(ParameterCatalogue, LabelsAreAlwaysEmpty) {
    Instance p;
    // Valid, out-of-range and negative indices are all asked for, because the label is written the
    // same way whatever the index is.
    for (int index : {0, 24, 99, -5}) {
        char label[16];
        std::memset(label, 'x', sizeof label);
        p.dispatch(effGetParamLabel, index, 0, label);
        // The empty label still zeroes all nine bytes, the same field width as the names.
        for (int k = 0; k <= 8; ++k) EXPECT_EQ(label[k], 0);
        EXPECT_EQ(label[9], 'x');
    }
}

TEST(ParameterCatalogue, ValuesAreStoredUnclampedAndDisplayedAsComputed) {
    Instance p;
    // A value of 2.0 is kept as given rather than cut to 1, and its display is worked out from the
    // stored number, so it shows as "200.0".
    p.setParameter(kParamResonance, 2.0f);
    EXPECT_EQ(p.getParameter(kParamResonance), 2.0f);
    EXPECT_EQ(p.parameterDisplay(kParamResonance), "200.0");
    // A mode value slightly above 1 is stored, but asking for its display writes nothing, and the
    // buffer keeps its old text.
    p.setParameter(kParamMode, 1.02f);
    char text[16] = "untouched";
    p.dispatch(effGetParamDisplay, kParamMode, 0, text);
    EXPECT_STREQ(text, "untouched");
}

TEST(ParameterCatalogue, DisplayFollowsTheCurrentProgram) {
    Instance p;  // program 0, "5th Sweep Pad"
    EXPECT_EQ(p.parameterDisplay(kParamOscMix), "50:50");
    EXPECT_EQ(p.parameterDisplay(kParamSemi), "-7 st");
    EXPECT_EQ(p.parameterDisplay(kParamMode), "P-Legato");
    EXPECT_EQ(p.parameterDisplay(kParamVolume), "100.0");
    // Selecting program 7 replaces every value, so the mode text changes with it.
    p.dispatch(effSetProgram, 0, 7);
    EXPECT_EQ(p.parameterDisplay(kParamMode), "M-Glide");
}

TEST(ParameterCatalogue, UnknownIndicesStoreNothing) {
    Instance p;
    float before[kNumParams];
    for (int i = 0; i < kNumParams; ++i) before[i] = p.getParameter(i);
    // The final program check shows that none of these stray indices acted as a program command
    // either.
    for (int index : {25, 50, 101, 106, -1}) p.setParameter(index, 0.77f);
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(p.getParameter(i), before[i]);
    EXPECT_EQ(p.dispatch(effGetProgram), 0);
}
