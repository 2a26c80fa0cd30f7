// Value boxes under the knobs: shown by a press, a wheel notch or an arrow
// key, hidden by a release on the knob; Ctrl+click restores the default
// without a box.
#include "tests/editor/EditorFixture.h"

#include "program/ParameterTable.h"

namespace editortest {
namespace {

using EditorTooltip = EditorFixture;

TEST_F(EditorTooltip, CtrlClickRestoresEachKnobsDefaultWithoutABox) {
    for (const KnobPlace& place : kKnobPlaces) {
        plugin->setParameter(place.param, 0.3f);
        editor->idle();
        CPoint c = knobCentre(place.param);
        input({mouseDown(c.h, c.v, kButtonLeft, kModControl)});
        EXPECT_FALSE(tooltipShown(place.param)) << place.caption;
        input({mouseUp(c.h, c.v, kButtonLeft, kModControl)});
        EXPECT_FLOAT_EQ(plugin->getParameter(place.param), place.defaultValue) << place.caption;
    }
    // The ones a musician expects at the top, at the middle, at zero.
    struct Case {
        int32_t param;
        float value;
    } cases[] = {{kParamCutoff, 1.0f},       {kParamFilterSustain, 1.0f},
                 {kParamAmpSustain, 1.0f},   {kParamVolume, 1.0f},
                 {kParamOctave, 0.5f},       {kParamSemi, 0.5f},
                 {kParamFine, 0.5f},         {kParamFilterEnv, 0.5f},
                 {kParamFilterVelocity, 0.5f}, {kParamPwmVibrato, 0.5f},
                 {kParamGlideBend, 0.5f},    {kParamTuning, 0.5f},
                 {kParamOscMix, 0.0f},       {kParamMode, 0.0f},
                 {kParamAmpRelease, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(plugin->getParameter(c.param), c.value) << c.param;
}

TEST_F(EditorTooltip, PressShowsTheBoxInTheParametersWordsAndReleaseHidesIt) {
    plugin->setParameter(kParamMode, 0.0f);
    editor->idle();
    CPoint c = knobCentre(kParamMode);
    input({mouseDown(c.h, c.v)});
    ASSERT_TRUE(tooltipShown(kParamMode));
    char expected[32];
    kParameterTable[kParamMode].display(0.0f, expected);
    EXPECT_EQ(editor->getTooltipDisplay(kParamMode)->getDisplayText(), expected);
    // The box lies above every other view.
    EXPECT_EQ(frame()->getView(frame()->getNbViews() - 1), editor->getTooltipDisplay(kParamMode));
    // Dragging changes its text at the next idle.
    input({mouseMove(c.h, c.v - 100)});
    char moved[32];
    kParameterTable[kParamMode].display(0.5f, moved);
    EXPECT_EQ(editor->getTooltipDisplay(kParamMode)->getDisplayText(), moved);
    input({mouseUp(c.h, c.v - 100)});
    EXPECT_FALSE(tooltipShown(kParamMode));
}

TEST_F(EditorTooltip, WheelShowsBoxesThatStayUntilAReleaseOnTheirKnob) {
    CPoint a = knobCentre(kParamCutoff), b = knobCentre(kParamAmpDecay);
    plugin->setParameter(kParamCutoff, 0.5f);
    editor->idle();
    input({wheel(a.h, a.v, 1)});
    EXPECT_NEAR(plugin->getParameter(kParamCutoff), 0.6f, 1e-6);
    input({wheel(b.h, b.v, 1)});
    EXPECT_TRUE(tooltipShown(kParamCutoff));
    EXPECT_TRUE(tooltipShown(kParamAmpDecay));
    EXPECT_EQ(shownTooltips(), 2);
    click(a.h, a.v);
    EXPECT_FALSE(tooltipShown(kParamCutoff));
    EXPECT_TRUE(tooltipShown(kParamAmpDecay));
}

TEST_F(EditorTooltip, ArrowKeysOnTheFocusedKnobStepAndShowTheBox) {
    CPoint c = knobCentre(kParamResonance);
    plugin->setParameter(kParamResonance, 0.5f);
    editor->idle();
    click(c.h, c.v);  // the knob takes the focus
    ASSERT_FALSE(tooltipShown(kParamResonance));
    input({key(kKeyUp)});
    EXPECT_NEAR(plugin->getParameter(kParamResonance), 0.6f, 1e-6);
    EXPECT_TRUE(tooltipShown(kParamResonance));
    input({key(kKeyLeft, kModShift)});
    EXPECT_NEAR(plugin->getParameter(kParamResonance), 0.59f, 1e-6);
    // A host that forwards its keys reaches the same knob.
    EXPECT_EQ(plugin->dispatcher(vst::effEditKeyDown, 0, VKEY_DOWN, nullptr, 0.0f), 1);
    EXPECT_NEAR(plugin->getParameter(kParamResonance), 0.49f, 1e-6);
}

TEST_F(EditorTooltip, ShowingTwiceOrHidingAHiddenBoxChangesNothing) {
    editor->showTooltip(kParamNoise, true);
    int views = frame()->getNbViews();
    editor->showTooltip(kParamNoise, true);
    EXPECT_EQ(frame()->getNbViews(), views);
    editor->showTooltip(kParamNoise, false);
    editor->showTooltip(kParamNoise, false);
    EXPECT_EQ(frame()->getNbViews(), views - 1);
    // Tags without a box, and a closed window, are ignored.
    editor->showTooltip(101, true);
    editor->showTooltip(-3, true);
    EXPECT_EQ(frame()->getNbViews(), views - 1);
    close();
    editor->showTooltip(kParamNoise, true);
}

TEST_F(EditorTooltip, RightPressOnAKnobLeavesNoBoxBehind) {
    CPoint c = knobCentre(kParamFine);
    click(c.h, c.v, kButtonRight);
    EXPECT_FALSE(tooltipShown(kParamFine));
}

}  // namespace
}  // namespace editortest
