// What a host learns about the plug-in before it plays a note.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/TestHost.h"

using namespace vst;
using testhost::Instance;

TEST(Identity, RecordCarriesCountsIdAndFlags) {
    Instance p;
    const AEffect* e = p.effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numPrograms, 99);
    EXPECT_EQ(e->numParams, 25);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, 760438320);
    // The same ID, written out both in decimal and as four characters packed from the high byte
    // down.
    EXPECT_EQ(e->uniqueID, ('-' << 24) | ('S' << 16) | ('^' << 8) | '0');
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & effFlagsCanDoubleReplacing);
    EXPECT_TRUE(e->flags & effFlagsIsSynth);
    // With no chunk flag set, effGetChunk returns 0, as the next test checks.
    EXPECT_FALSE(e->flags & effFlagsProgramChunks);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
}

TEST(Identity, DefaultAnswersOfTheInterface) {
    Instance p;
    EXPECT_EQ(p.dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(p.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(p.dispatch(effGetTailSize), 0);
    EXPECT_EQ(p.dispatch(effGetVendorVersion), 1000);
    void* chunk = nullptr;
    EXPECT_EQ(p.dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(p.dispatch(effGetInputProperties, 0, 0, nullptr), 0);
}

// The buffer is filled with 'x' first, so the byte after the terminator shows whether anything was
// written past the name.
TEST(Identity, NamesAreCopiedWithinTheirLimits) {
    Instance p;
    struct Case {
        int32_t opcode;
        const char* expected;
        size_t limit;
    } cases[] = {{effGetEffectName, "PELQA", 32},
                 {effGetProductString, "PELQA", 64},
                 {effGetVendorString, "Tenvik Software", 64}};
    for (const Case& c : cases) {
        char text[256];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(p.dispatch(c.opcode, 0, 0, text), 1);
        EXPECT_STREQ(text, c.expected);
        // Nothing written beyond the name and its terminator.
        EXPECT_EQ(text[std::strlen(c.expected) + 1], 'x');
        EXPECT_LE(std::strlen(text), c.limit);
    }
}

// Matching is exact and case-sensitive. A trailing space or an extra suffix does not match, and
// every answer is either 1 or -1, never 0.
TEST(Identity, CanDoIsExactAndNeverZero) {
    Instance p;
    struct Case {
        const char* text;
        intptr_t answer;
    } cases[] = {{"receiveVstEvents", 1},    {"receiveVstMidiEvent", 1},
                 {"receiveVstEventsX", -1},  {"receivevstevents", -1},
                 {"sendVstMidiEvent", -1},   {"", -1},
                 {"receiveVstMidiEvent ", -1}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(p.dispatch(effCanDo, 0, 0, text.data()), c.answer) << '"' << c.text << '"';
    }
}

// Only the flags are written. The label and arrangement type keep whatever the host put there, and
// for indices 2 and -1 not a single byte changes.
TEST(Identity, OutputPinsAreActiveStereoAndOnlyTwo) {
    Instance p;
    for (int index : {0, 1}) {
        VstPinProperties pin;
        std::memset(&pin, 0x55, sizeof pin);
        std::strcpy(pin.label, "host label");
        EXPECT_EQ(p.dispatch(effGetOutputProperties, index, 0, &pin), 1);
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        EXPECT_STREQ(pin.label, "host label");
        EXPECT_EQ(pin.arrangementType, 0x55555555);
    }
    for (int index : {2, -1}) {
        VstPinProperties pin;
        std::memset(&pin, 0x55, sizeof pin);
        VstPinProperties before = pin;
        EXPECT_EQ(p.dispatch(effGetOutputProperties, index, 0, &pin), 0);
        EXPECT_EQ(std::memcmp(&pin, &before, sizeof pin), 0);
    }
}

// Indices up to 110 also cover the tag indices beyond the 25 parameters; those must answer 0.
TEST(Identity, OnlyTheTwentyFiveParametersAreAutomatable) {
    Instance p;
    for (int i = -1; i <= 110; ++i)
        EXPECT_EQ(p.dispatch(effCanBeAutomated, i), i >= 0 && i <= 24 ? 1 : 0) << i;
}

// The version answer is restored before the second call, so that null result comes from the
// missing callback alone.
TEST(Identity, HostWithoutVersionGetsNoPlugin) {
    testhost::hostLog().versionAnswer = 0;
    EXPECT_EQ(VSTPluginMain(testhost::hostCallback), nullptr);
    testhost::hostLog().versionAnswer = 2400;
    EXPECT_EQ(VSTPluginMain(nullptr), nullptr);
}

TEST(Identity, EveryCallGivesAFreshInstance) {
    Instance a, b;
    EXPECT_NE(a.effect(), b.effect());
    a.setParameter(6, 0.25f);
    // 0.9 is also program 0's value at index 6 in the factory row table.
    EXPECT_FLOAT_EQ(b.getParameter(6), 0.9f);  // program 0's cutoff, untouched
}

// Exact zeros are required in both precisions.
TEST(Identity, SilentUntilANoteArrives) {
    Instance p;
    for (float s : p.render(1024)) ASSERT_EQ(s, 0.0f);
    for (double s : p.renderDouble(1024)) ASSERT_EQ(s, 0.0);
}

// Each of these opcodes returns 0 when given a null pointer.
TEST(Identity, NullPointersFromAHostAreIgnored) {
    Instance p;
    for (int32_t opcode : {effGetProgramName, effSetProgramName, effGetParamLabel,
                           effGetParamDisplay, effGetParamName, effGetEffectName,
                           effGetVendorString, effGetProductString, effCanDo,
                           effGetProgramNameIndexed, effGetOutputProperties,
                           effProcessEvents, effEditGetRect, effGetChunk})
        EXPECT_EQ(p.dispatch(opcode, 0, 0, nullptr), 0) << opcode;
}
