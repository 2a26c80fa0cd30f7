// Program selection, wrap-around and names, through the host interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/Program.h"
#include "tests/support/TestHost.h"

using namespace vst;
using testhost::Instance;

namespace {
// Reads the current program index through the host opcode, narrowed to 32 bits.
int32_t current(Instance& p) { return static_cast<int32_t>(p.dispatch(effGetProgram)); }
std::string currentName(Instance& p) {
    // The buffer starts zeroed, so the result is an empty string if the call writes nothing.
    char text[64] = {};
    p.dispatch(effGetProgramName, 0, 0, text);
    return text;
}
}  // namespace

TEST(ProgramBank, HostRequestsWrapOrAreRefused) {
    struct Case {
        int start;
        intptr_t request;
        int expected;
    } cases[] = {
        {5, 10, 10},
        {5, 98, 98},
        {5, 99, 5},     // at or beyond the bank: not passed on at all
        {5, 150, 5},
        {5, -1, 98},    // negative requests arrive and wrap to the last
        {5, -7, 98},
        {5, 0, 0},
    };
    for (const Case& c : cases) {
        Instance p;
        // Starting at program 5 makes a refused request visible, because the current program then
        // stays 5 instead of falling back to 0.
        p.dispatch(effSetProgram, 0, c.start);
        p.dispatch(effSetProgram, 0, c.request);
        EXPECT_EQ(current(p), c.expected) << "request " << c.request;
    }
}

// All the steps share one instance, so each expected program follows from the one before it. Menu
// entries map to programs by subtracting 5: entry 9.9 truncates to 9 and gives program 4, and
// entry 104 would give 99, which wraps to 0. Entries 3 and 1 are file commands, and with no editor
// attached they do nothing.
TEST(ProgramBank, CommandsStepAndWrap) {
    Instance p;
    struct Step {
        int32_t tag;
        float value;
        int expected;
    } steps[] = {
        {kTagPrevProgram, 1.0f, 98},  // from 0 back to the last
        {kTagNextProgram, 1.0f, 0},   // and forward again
        {kTagNextProgram, 0.0f, 0},   // a release sends 0: no step
        {kTagNextProgram, 2.0f, 1},
        {kTagPresetMenu, 5.0f, 0},    // first program entry
        {kTagPresetMenu, 103.0f, 98}, // last program entry
        {kTagPresetMenu, 9.9f, 4},    // truncated
        {kTagPresetMenu, 104.0f, 0},  // wraps
        {kTagPresetMenu, 3.0f, 0},    // load bank without editor: nothing
        {kTagPresetMenu, 1.0f, 0},    // load preset without editor: nothing
    };
    for (const Step& s : steps) {
        p.setParameter(s.tag, s.value);
        EXPECT_EQ(current(p), s.expected) << s.tag << " " << s.value;
    }
    // Stepping forward from the last program, 98, wraps to program 0.
    p.dispatch(effSetProgram, 0, 98);
    p.setParameter(kTagNextProgram, 1.0f);
    EXPECT_EQ(current(p), 0);
}

TEST(ProgramBank, NamesAreCutTo24Characters) {
    Instance p;
    char longName[] = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    // The name is set on the current program, which is program 0 in a fresh instance, so both
    // reads below see the same cut-down text.
    p.dispatch(effSetProgramName, 0, 0, longName);
    EXPECT_EQ(currentName(p), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(p.programName(0), "abcdefghijklmnopqrstuvwx");
}

// Out-of-range indices return 0 and leave the buffer unwritten. The last valid index, 98, returns
// 1 and gives the name of an empty program.
TEST(ProgramBank, IndexedNamesRefuseOutOfRange) {
    Instance p;
    for (int index : {99, -1, 1000}) {
        char text[32];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(p.dispatch(effGetProgramNameIndexed, index, 0, text), 0);
        EXPECT_EQ(text[0], 'x');
    }
    char text[32] = {};
    EXPECT_EQ(p.dispatch(effGetProgramNameIndexed, 98, 0, text), 1);
    EXPECT_STREQ(text, "Empty");
}

// Parameter edits are stored in the program itself, so cutoff set on program 3 comes back after
// visiting program 4.
TEST(ProgramBank, ParameterChangesStayWithTheirProgram) {
    Instance p;
    p.dispatch(effSetProgram, 0, 3);
    p.setParameter(kParamCutoff, 0.123f);
    p.dispatch(effSetProgram, 0, 4);
    // Program 4's cutoff must differ from the edited value, so the later equality shows a restore
    // and not a value left over.
    EXPECT_NE(p.getParameter(kParamCutoff), 0.123f);
    p.dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(p.getParameter(kParamCutoff), 0.123f);
}

TEST(ProgramBank, EverySelectionAsksTheHostToRefresh) {
    Instance p;
    // Clearing the log first means only the three selections below are counted.
    testhost::hostLog().calls.clear();
    p.dispatch(effSetProgram, 0, 7);
    p.dispatch(effSetProgram, 0, 7);  // the same program again still counts
    p.setParameter(kTagNextProgram, 1.0f);
    // Each selection adds one display refresh, including a repeat of the same program and a step
    // made by a command.
    EXPECT_EQ(testhost::hostLog().count(audioMasterUpdateDisplay), 3);
}

// Programs 52 to the end are named "Empty" and hold this table of values. It is the same list a
// default Program writes in the preset file test.
TEST(ProgramBank, EmptyProgramsHoldTheDefaults) {
    const float expected[kNumParams] = {0, .5f, .5f, 0, 0, .5f, 1, 0, .5f, 0, .5f, 0, 0,
                                        1, 0, 0, 0, 1, 0, 0, .49f, 0, .5f, .5f, 1};
    Instance p;
    for (int program = 52; program < kNumPrograms; ++program) {
        EXPECT_EQ(p.programName(program), "Empty");
        p.dispatch(effSetProgram, 0, program);
        // ASSERT_EQ stops the whole test at the first wrong value, so one bad program does not
        // flood the output.
        for (int i = 0; i < kNumParams; ++i) ASSERT_EQ(p.getParameter(i), expected[i]) << i;
    }
}

TEST(ProgramBank, SuspendAndResumeKeepTheProgram) {
    Instance p;
    p.dispatch(effSetProgram, 0, 12);
    // A suspend (value 0) followed by a resume (value 1) must not reset the current program.
    p.dispatch(effMainsChanged, 0, 0);
    p.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(current(p), 12);
}
