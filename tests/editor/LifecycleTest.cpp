// The window's life: rectangle and flag before any open, the views and
// their order after open, the knobs reading the plug-in's values at every
// open, and nothing left behind by close.
#include "tests/editor/EditorFixture.h"

#include "editor/EditorLayout.h"

namespace editortest {
namespace {

using EditorLifecycle = EditorFixture;

TEST(EditorLifecycleClosed, HostSeesAnEditorOf856By440BeforeTheFirstOpen) {
    testhost::Instance instance;
    EXPECT_TRUE(instance.effect()->flags & vst::effFlagsHasEditor);
    vst::ERect* rect = nullptr;
    ASSERT_EQ(instance.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right - rect->left, 856);
    EXPECT_EQ(rect->bottom - rect->top, 440);
    // Closed: idle, values and tooltips are ignored without a window.
    instance.dispatch(vst::effEditIdle);
    instance.setParameter(kParamCutoff, 0.25f);
    instance.dispatch(vst::effEditClose);
}

TEST_F(EditorLifecycle, ViewsComeInTheirDrawingOrderWithNoTooltipShown) {
    CFrame* f = frame();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->getNbViews(), 1 + kNumParams + 6);
    EXPECT_EQ(f->getView(0), editor->getSplashScreen());
    for (int32_t i = 0; i < kNumParams; ++i) {
        const KnobPlace& place = kKnobPlaces[i];
        auto* knob = dynamic_cast<TooltipKnob*>(f->getView(1 + i));
        ASSERT_NE(knob, nullptr) << i;
        EXPECT_EQ(knob->getTag(), place.param);
        EXPECT_EQ(knob->getViewSize(), knobRect(place));
        EXPECT_EQ(knob->getNumSubPixmaps(), 101);
        EXPECT_EQ(knob->getHeightOfOneImage(), 64);
        EXPECT_FLOAT_EQ(knob->getZoomFactor(), 20.0f);
        EXPECT_FLOAT_EQ(knob->getValue(), plugin->getParameter(place.param));
        EXPECT_EQ(editor->getTooltipDisplay(place.param)->getViewSize(), tooltipRect(place));
    }
    const CView* panel[] = {editor->getProgramNumber(), editor->getProgramNameField(),
                            editor->getPresetMenu(),    editor->getPrevButton(),
                            editor->getNextButton(),    editor->getVoiceCounter()};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f->getView(1 + kNumParams + i), panel[i]) << i;
    EXPECT_EQ(shownTooltips(), 0);
    EXPECT_EQ(editor->getProgramNameField()->getTag(), kTagProgramName);
    EXPECT_EQ(editor->getPresetMenu()->getTag(), kTagPresetMenu);
    EXPECT_EQ(editor->getPrevButton()->getTag(), kTagPrevProgram);
    EXPECT_EQ(editor->getNextButton()->getTag(), kTagNextProgram);
    EXPECT_EQ(editor->getSplashScreen()->getTag(), kTagSplash);
    EXPECT_EQ(editor->getPresetMenu()->getNbItemsPerColumn(), 26);
}

TEST_F(EditorLifecycle, ReopeningShowsTheValuesOfTheSecondOpening) {
    close();
    EXPECT_EQ(frame(), nullptr);
    EXPECT_EQ(editor->getKnob(kParamCutoff), nullptr);
    plugin->setParameter(kParamCutoff, 0.125f);  // while closed: not kept by the editor
    plugin->setProgram(7);                       // nor this
    plugin->setParameter(kParamVolume, 0.375f);
    open();
    EXPECT_FLOAT_EQ(editor->getKnob(kParamVolume)->getValue(), 0.375f);
    EXPECT_FLOAT_EQ(editor->getTooltipDisplay(kParamVolume)->getValue(), 0.375f);
    for (int32_t p = 0; p < kNumParams; ++p)
        EXPECT_FLOAT_EQ(editor->getKnob(p)->getValue(), plugin->getParameter(p)) << p;
    EXPECT_EQ(programNumberText(), "08");
}

TEST_F(EditorLifecycle, CloseWithTooltipsShownAndRepeatedCyclesLeaveNoWindowBehind) {
    // A shown box goes with the frame, a hidden one with the editor; under
    // AddressSanitizer a wrong owner shows as a double free or a leak.
    input({wheel(knobCentre(kParamCutoff).h, knobCentre(kParamCutoff).v, 1)});
    ASSERT_TRUE(tooltipShown(kParamCutoff));
    for (int i = 0; i < 20; ++i) {
        close();
        open();
    }
    EXPECT_EQ(shownTooltips(), 0);
    EXPECT_TRUE(window->alive());
}

TEST_F(EditorLifecycle, PlugInDestroyedWithTheWindowOpenTakesTheWindowAlong) {
    // The host forgot effEditClose, and the user was typing a name. Under
    // AddressSanitizer a frame or a control left behind shows as a leak, a
    // commit reaching the half-destroyed plug-in as a use after free.
    CPoint c = centreOf(kProgramNameRect);
    click(c.h, c.v);
    input({character('x')});
    ASSERT_TRUE(editor->getProgramNameField()->isEditing());
    delete plugin;
    plugin = new Plugin(testhost::hostCallback);
    editor = dynamic_cast<Editor*>(plugin->getEditor());
    EXPECT_EQ(editor->getFrame(), nullptr);
    open();
    EXPECT_NE(frame(), nullptr);
}

TEST_F(EditorLifecycle, KnobModeIsLinearForTheWholeProcess) {
    EXPECT_EQ(editor->getKnobMode(), kLinearMode);
    plugin->dispatcher(vst::effSetEditKnobMode, 0, kCircularMode, nullptr, 0.0f);
    EXPECT_EQ(editor->getKnobMode(), kCircularMode);
    Plugin second(testhost::hostCallback);  // a new instance sets it back for all
    EXPECT_EQ(editor->getKnobMode(), kLinearMode);
}

}  // namespace
}  // namespace editortest
