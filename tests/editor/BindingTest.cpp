// Controls to plug-in and back: knobs through the automated setter with
// their edits bracketed, the buttons, automation reaching knobs and hidden
// boxes from any thread, and the panel texts refreshed at idle.
#include "tests/editor/EditorFixture.h"

#include <algorithm>

namespace editortest {
namespace {

using EditorBinding = EditorFixture;

TEST_F(EditorBinding, DraggingAKnobSendsAStreamOfValuesBetweenOneBeginAndOneEnd) {
    plugin->setParameter(kParamResonance, 0.25f);
    editor->idle();
    hostEdits();
    CPoint c = knobCentre(kParamResonance);
    input({mouseDown(c.h, c.v), mouseMove(c.h, c.v - 10), mouseMove(c.h, c.v - 20),
           mouseMove(c.h + 10, c.v - 20), mouseUp(c.h + 10, c.v - 20)});
    std::vector<std::string> expected = {"begin 7", "automate 7", "automate 7", "automate 7",
                                         "end 7"};
    EXPECT_EQ(hostEdits(), expected);
    // 30 pixels up or right, 1/200 of the range each.
    EXPECT_NEAR(plugin->getParameter(kParamResonance), 0.25f + 30.0f / 200.0f, 1e-6);
    EXPECT_FLOAT_EQ(editor->getKnob(kParamResonance)->getValue(),
                    plugin->getParameter(kParamResonance));
}

TEST_F(EditorBinding, ShiftDragIsTwentyTimesFiner) {
    plugin->setParameter(kParamCutoff, 0.5f);
    editor->idle();
    CPoint c = knobCentre(kParamCutoff);
    input({mouseDown(c.h, c.v, kButtonLeft, kModShift), mouseMove(c.h, c.v - 40, kModShift),
           mouseUp(c.h, c.v - 40, kButtonLeft, kModShift)});
    EXPECT_NEAR(plugin->getParameter(kParamCutoff), 0.5f + 40.0f / 4000.0f, 1e-6);
}

TEST_F(EditorBinding, NextButtonAdvancesAndTheNumberWrapsFrom99To01) {
    CPoint next = centreOf(kNextButtonRect);
    plugin->setProgram(97);
    editor->idle();
    EXPECT_EQ(programNumberText(), "98");
    click(next.h, next.v);
    EXPECT_EQ(plugin->getProgram(), 98);
    editor->idle();
    EXPECT_EQ(programNumberText(), "99");
    click(next.h, next.v);
    EXPECT_EQ(plugin->getProgram(), 0);
    editor->idle();
    EXPECT_EQ(programNumberText(), "01");
    CPoint prev = centreOf(kPrevButtonRect);
    click(prev.h, prev.v);
    EXPECT_EQ(plugin->getProgram(), 98);
}

TEST_F(EditorBinding, ButtonReleasedOutsideSendsOnlyZero) {
    plugin->setProgram(3);
    hostEdits();
    CPoint next = centreOf(kNextButtonRect);
    input({mouseDown(next.h, next.v), mouseMove(next.h + 40, next.v),
           mouseUp(next.h + 40, next.v)});
    EXPECT_EQ(plugin->getProgram(), 3);
    std::vector<std::string> expected = {"begin 103", "automate 103", "end 103"};
    EXPECT_EQ(hostEdits(), expected);
}

TEST_F(EditorBinding, KnobsFollowAProgramSwitchMadeThroughTheSetterAndDirectly) {
    // Through the setter: the plug-in pushes the values.
    CPoint next = centreOf(kNextButtonRect);
    click(next.h, next.v);
    editor->idle();
    for (int32_t p = 0; p < kNumParams; ++p)
        EXPECT_FLOAT_EQ(editor->getKnob(p)->getValue(), plugin->getParameter(p)) << p;
    // Directly, as a host's program list does: nothing is pushed, the knobs
    // follow at the next idle all the same.
    plugin->dispatcher(vst::effSetProgram, 0, 12, nullptr, 0.0f);
    editor->idle();
    EXPECT_EQ(programNumberText(), "13");
    for (int32_t p = 0; p < kNumParams; ++p)
        EXPECT_FLOAT_EQ(editor->getKnob(p)->getValue(), plugin->getParameter(p)) << p;
}

TEST_F(EditorBinding, AutomationMovesKnobAndHiddenBoxAtTheNextIdleOnly) {
    ASSERT_FALSE(tooltipShown(kParamCutoff));
    plugin->setParameter(kParamCutoff, 0.3f);
    // Nothing is touched on the caller's thread...
    EXPECT_NE(editor->getKnob(kParamCutoff)->getValue(), 0.3f);
    editor->idle();
    // ...the user-interface thread's idle hands the value on.
    EXPECT_FLOAT_EQ(editor->getKnob(kParamCutoff)->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(editor->getTooltipDisplay(kParamCutoff)->getValue(), 0.3f);
    EXPECT_EQ(editor->getTooltipDisplay(kParamCutoff)->getDisplayText(), "30.0");
    // Values out of range are shown as computed, the knob at its end picture.
    plugin->setParameter(kParamCutoff, 1.5f);
    editor->idle();
    EXPECT_FLOAT_EQ(editor->getKnob(kParamCutoff)->getValue(), 1.5f);
    EXPECT_EQ(editor->getKnob(kParamCutoff)->getFrameIndex(), 100);
    // Indices outside the knobs are ignored.
    editor->setParameter(-1, 0.5f);
    editor->setParameter(25, 0.5f);
    editor->setParameter(105, 0.5f);
    editor->idle();
}

TEST_F(EditorBinding, VoiceCounterReads00And32) {
    EXPECT_EQ(voiceText(), "Voices 00");
    testhost::MidiList notes;
    for (int n = 0; n < 40; ++n) notes.noteOn(0, 30 + n, 100);
    plugin->processEvents(notes.events());
    std::vector<float> left(256), right(256);
    float* outs[] = {left.data(), right.data()};
    plugin->processReplacing(nullptr, outs, 256);
    ASSERT_EQ(plugin->getActiveVoices(), 32);
    editor->idle();
    EXPECT_EQ(voiceText(), "Voices 32");
}

TEST_F(EditorBinding, IdleWithNothingChangedRedrawsNothing) {
    editor->idle();
    int before = window->presentCount();
    for (int i = 0; i < 5; ++i) editor->idle();
    EXPECT_EQ(window->presentCount(), before);
    // One automated knob: one knob's area is redrawn.
    plugin->setParameter(kParamVolume, 0.2f);
    editor->idle();
    EXPECT_EQ(window->presentCount(), before + 1);
}

}  // namespace
}  // namespace editortest
