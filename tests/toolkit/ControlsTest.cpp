// Knob, kick button and splash screen, driven with offscreen input.
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkittest {
namespace {

// A 4 by 4 knob at 8,8 with tag 7 and three pictures 4 pixels high. Its listener is the recorder,
// so every begin, value and end lands in the log.
struct Controls : FrameFixture {
    Controls() {
        CBitmap* strip = new CBitmap("Strip");
        knob = new CAnimKnob(CRect(8, 8, 12, 12), &recorder, 7, 3, 4, strip);
        strip->forget();
        knob->setValue(0.5f);
        knob->setDefaultValue(0.75f);
        // Zoom is the divisor for shift drags: 20 pixels up with shift give 20 / 200 / 20 = 0.005.
        knob->setZoomFactor(20.0f);
        frame->addView(knob);
    }
    CAnimKnob* knob;
};

// floor(value × 2) picks among three pictures: 0.49 gives 0.98, so 0, and 0.99 gives 1.98, so 1.
// Pixel 12,12 lies just past the knob, because right and bottom are exclusive.
TEST_F(Controls, KnobShowsThePictureOfFloorValueTimesLastIndex) {
    struct Case {
        float value;
        int index;
        uint32_t colour;
    } cases[] = {
        {0.0f, 0, argb(255, 0, 0)},  {0.49f, 0, argb(255, 0, 0)}, {0.5f, 1, argb(0, 255, 0)},
        {0.99f, 1, argb(0, 255, 0)}, {1.0f, 2, argb(0, 0, 255)},
        // Stored values outside the range show the nearest picture.
        {-0.5f, 0, argb(255, 0, 0)}, {1.5f, 2, argb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        knob->setValue(c.value);
        EXPECT_EQ(knob->getFrameIndex(), c.index) << c.value;
        EXPECT_EQ(pixel(9, 9), c.colour) << c.value;
        EXPECT_EQ(pixel(11, 11), c.colour) << c.value;
    }
    EXPECT_EQ(pixel(12, 12), argb(40, 40, 40));  // background beside it

    // With 101 pictures the float product 0.29f × 100 falls just below 29, so floor gives 28.
    CAnimKnob big(CRect(0, 0, 64, 64), nullptr, 0, 101, 64, nullptr);
    for (auto [value, index] : {std::pair{0.29f, 28}, {0.5f, 50}, {0.999f, 99}, {1.0f, 100}}) {
        big.setValue(value);
        EXPECT_EQ(big.getFrameIndex(), index) << value;
    }
}

// 10 pixels move 0.05, whether up, right or split as 5 and 5. Then 200 up would reach 1.5 and 300
// down would reach -1.0, and both are clamped to the range.
TEST_F(Controls, DragMovesOneTwoHundredthPerPixelUpOrRightAndShiftDividesByZoom) {
    struct Case {
        int dx, dy, modifiers;
        float expected;
    } cases[] = {
        {0, -10, 0, 0.55f},         {10, 0, 0, 0.55f},   {5, -5, 0, 0.55f},
        {0, 10, 0, 0.45f},          {-10, 0, 0, 0.45f},  {0, -20, kModShift, 0.505f},
        {0, -200, 0, 1.0f},  // kept within the range
        {0, 300, 0, 0.0f},
    };
    for (const Case& c : cases) {
        knob->setValue(0.5f);
        // Emptied before the drag, so the log holds only this drag's begin, one value and end.
        takeLog();
        input({mouseDown(10, 10, kButtonLeft, c.modifiers),
               mouseMove(10 + c.dx, 10 + c.dy, c.modifiers),
               mouseUp(10 + c.dx, 10 + c.dy, kButtonLeft, c.modifiers)});
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-6) << c.dx << "," << c.dy;
        Log log = takeLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.front(), "begin 7");
        EXPECT_EQ(log.back(), "end 7");
    }
}

TEST_F(Controls, EveryDragStepReportsAndShiftMidwayChangesTheSpeedFromThere) {
    // 4 pixels up reach 0.52, 4 more reach 0.54, then 20 with shift add 0.005. The repeated move
    // changes nothing, so no fourth value is reported.
    input({mouseDown(10, 10), mouseMove(10, 6), mouseMove(10, 2),
           mouseMove(10, -18, kModShift), mouseMove(10, -18, kModShift), mouseUp(10, -18)});
    EXPECT_EQ(takeLog(), (Log{"begin 7", "value 7 0.5200", "value 7 0.5400", "value 7 0.5450",
                              "end 7"}));
}

TEST_F(Controls, WheelAndArrowKeysStepByATenthOrWithShiftAHundredth) {
    // A click with no movement gives focus without changing the value.
    click(10, 10);  // the knob takes the keyboard focus
    ASSERT_EQ(frame->getFocusView(), knob);
    struct Case {
        InputEvent event;
        float delta;
    } cases[] = {
        {wheel(10, 10, 1), 0.1f},    {wheel(10, 10, -1), -0.1f},  {wheel(10, 10, 1, kModShift), 0.01f},
        {key(kKeyUp), 0.1f},         {key(kKeyRight), 0.1f},      {key(kKeyDown), -0.1f},
        {key(kKeyLeft), -0.1f},      {key(kKeyUp, kModShift), 0.01f},
    };
    for (const Case& c : cases) {
        knob->setValue(0.5f);
        takeLog();
        // One notch or key press is a whole gesture: a begin, a value and an end.
        input({c.event});
        EXPECT_NEAR(knob->getValue(), 0.5f + c.delta, 1e-6);
        Log log = takeLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0], "begin 7");
        EXPECT_EQ(log[2], "end 7");
    }
    // Other keys are not the knob's.
    VstKeyCode other{'x', 0, 0};
    // A key that no view takes gives -1.
    EXPECT_EQ(frame->onKeyDown(other), -1);
}

TEST_F(Controls, CtrlLeftClickSetsTheDefaultAndOtherButtonsDoNothing) {
    knob->setValue(0.3f);
    takeLog();
    // Ctrl sets the default 0.75 once, and the move that follows drags no further.
    input({mouseDown(10, 10, kButtonLeft, kModControl), mouseMove(10, 0, kModControl),
           mouseUp(10, 0, kButtonLeft, kModControl)});
    EXPECT_EQ(takeLog(), (Log{"begin 7", "value 7 0.7500", "end 7"}));

    // The right button starts no gesture and leaves the value alone.
    input({mouseDown(10, 10, kButtonRight), mouseMove(10, 0), mouseUp(10, 0, kButtonRight)});
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FLOAT_EQ(knob->getValue(), 0.75f);
}

TEST_F(Controls, CircularModesFollowTheAngleAroundTheCentre) {
    CBitmap* strip = new CBitmap("Strip");
    // From the centre, straight up gives 0.5 and a quarter turn either way moves 1/3, so 58,20
    // gives 0.8333 and 22,20 gives 0.1667: the range spans three quarters of a turn.
    auto* round = new CAnimKnob(CRect(20, 0, 60, 40), &recorder, 8, 3, 4, strip);  // centre 40, 20
    strip->forget();
    frame->addView(round);
    recorder.knobMode = kCircularMode;
    struct Case {
        int x, y;
        float expected;
    } cases[] = {
        {40, 2, 0.5f}, {58, 20, 0.8333f}, {22, 20, 0.1667f},
        {39, 38, 0.0f}, {41, 38, 1.0f},  // below: the nearer end
    };
    for (const Case& c : cases) {
        input({mouseDown(c.x, c.y), mouseUp(c.x, c.y)});
        EXPECT_NEAR(round->getValue(), c.expected, 1e-3) << c.x << "," << c.y;
    }

    // Relative: only the angle turned counts, clockwise up.
    recorder.knobMode = kRelativCircularMode;
    round->setValue(0.5f);
    // From the left side to the top is a quarter turn clockwise, worth 1/3.
    input({mouseDown(22, 20), mouseMove(40, 2), mouseUp(40, 2)});  // a quarter turn
    EXPECT_NEAR(round->getValue(), 0.5f + 1.0f / 3.0f, 1e-3);
}

TEST_F(Controls, KnobIgnoresTheWheelWhenItTakesNoMouse) {
    knob->setMouseEnabled(false);
    input({wheel(10, 10, 1)});
    // Nothing is logged, so no gesture was begun.
    EXPECT_TRUE(takeLog().empty());
}

// A 4 by 4 kick button at 20,20 with tag 103.
struct Buttons : FrameFixture {
    Buttons() {
        CBitmap* picture = new CBitmap("Button");
        button = new CKickButton(CRect(20, 20, 24, 24), &recorder, 103, picture);
        picture->forget();
        frame->addView(button);
    }
    CKickButton* button;
};

TEST_F(Buttons, ReleaseInsideReportsOneThenZeroAndOutsideOnlyZero) {
    input({mouseDown(21, 21)});
    EXPECT_EQ(pixel(21, 21), argb(255, 0, 0));  // pressed picture, nothing reported yet
    EXPECT_EQ(takeLog(), (Log{"begin 103"}));
    input({mouseUp(22, 22)});
    EXPECT_EQ(takeLog(), (Log{"value 103 1.0000", "value 103 0.0000", "end 103"}));
    EXPECT_EQ(pixel(21, 21), argb(64, 0, 0));

    // Dragging out shows the released picture, and release there reports only 0.
    input({mouseDown(21, 21), mouseMove(40, 40)});
    EXPECT_EQ(pixel(21, 21), argb(64, 0, 0));  // released look while outside
    input({mouseUp(40, 40)});
    EXPECT_EQ(takeLog(), (Log{"begin 103", "value 103 0.0000", "end 103"}));
}

// Built on Controls, so the knob at 8,8 lies under the area the splash picture covers.
struct Splash : Controls {
    Splash() {
        CBitmap* picture = new CBitmap("Splash");
        // A click on the 4 by 4 button opens a picture over the whole frame.
        splash = new CSplashScreen(CRect(0, 0, 4, 4), &recorder, 101, picture,
                                   CRect(0, 0, kWidth, kHeight));
        picture->forget();
        frame->addView(splash);
    }
    CSplashScreen* splash;
};

TEST_F(Splash, PictureIsModalAndAClickOnItOverAKnobOnlyClosesIt) {
    click(2, 2, kButtonRight);  // only the left button opens it
    EXPECT_EQ(frame->getModalView(), nullptr);
    click(2, 2);
    EXPECT_EQ(takeLog(), (Log{"value 101 1.0000"}));
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_EQ(pixel(10, 10), argb(255, 255, 0));  // above the knob

    // While the picture is shown, the right button and the wheel over the knob reach nobody.
    click(10, 10, kButtonRight);
    input({wheel(10, 10, 1)});
    EXPECT_TRUE(takeLog().empty());
    EXPECT_NE(frame->getModalView(), nullptr);

    // A left press closes it on the press and reports 0, and the drag that follows leaves the knob
    // at 0.5.
    input({mouseDown(10, 10), mouseMove(10, 0), mouseUp(10, 0)});
    EXPECT_EQ(takeLog(), (Log{"value 101 0.0000"}));
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(pixel(10, 10), argb(0, 255, 0));  // the window beneath is back
}

TEST_F(Splash, ClosingTheFrameWhileShownReleasesThePicture) {
    click(2, 2);
    ASSERT_NE(frame->getModalView(), nullptr);
    frame->forget();  // leak or double release shows under AddressSanitizer
    // Cleared so nothing later uses or releases the frame again.
    frame = nullptr;
}

}  // namespace
}  // namespace toolkittest
