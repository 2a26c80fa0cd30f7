// The editor base: registration with the plug-in, rectangle, begin and end
// of edits reaching the plug-in, the process-wide knob mode, host keys, and
// idle calls made from inside the editor's own handling.
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkittest {
namespace {

// An AudioEffect with one program and 25 parameters that logs each begin and end of an edit it
// receives.
struct FakeEffect : vst::AudioEffect {
    FakeEffect() : AudioEffect(nullptr, 1, 25) {}
    void processReplacing(float**, float**, int32_t) override {}
    bool beginEdit(int32_t index) override {
        log.push_back("plugin begin " + std::to_string(index));
        return true;
    }
    bool endEdit(int32_t index) override {
        log.push_back("plugin end " + std::to_string(index));
        return true;
    }
    Log log;
};

// Its rect here is 48 wide by 64 high, but the test below expects getRect to report 64 by 48, the
// size of the frame that open makes.
struct TestEditor : AEffGUIEditor, CControlListener {
    explicit TestEditor(vst::AudioEffect* effect) : AEffGUIEditor(effect) {
        rect = vst::ERect{0, 0, 48, 64};
    }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 64, 48), parent, this);
        CBitmap* strip = new CBitmap("Strip");
        knob = new CAnimKnob(CRect(8, 8, 12, 12), this, 6, 3, 4, strip);
        strip->forget();
        knob->setValue(0.5f);
        frame->addView(knob);
        return true;
    }
    // The null check lets close run twice, as when a handler closes and the fixture closes again.
    void close() override {
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
    // onValue runs inside delivery, so tests can re-enter idle or close from a handler.
    void valueChanged(CControl* control) override {
        log.push_back("value " + std::to_string(control->getTag()));
        if (onValue) onValue();
    }
    CAnimKnob* knob = nullptr;
    Log log;
    std::function<void()> onValue;
};

// Installs the offscreen factory so open makes an offscreen window. Parent handle 1 is only a
// non-null token, and window is the last child the factory made.
struct EditorBase : ::testing::Test {
    EditorBase() {
        setWindowFactory(&factory);
        editor = new TestEditor(&effect);  // the effect owns it from here
        editor->open(reinterpret_cast<void*>(1));
        window = factory.lastChild;
    }
    ~EditorBase() override {
        editor->close();
        setWindowFactory(nullptr);
    }
    OffscreenFactory factory;
    FakeEffect effect;
    TestEditor* editor;
    OffscreenWindow* window;
};

TEST_F(EditorBase, RegistersWithThePluginAndReportsItsRectangle) {
    EXPECT_EQ(effect.getEditor(), editor);
    EXPECT_TRUE(effect.getAeffect()->flags & vst::effFlagsHasEditor);
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->right - rect->left, 64);
    EXPECT_EQ(rect->bottom - rect->top, 48);
}

TEST_F(EditorBase, GesturesReachThePluginAsBeginAndEndWithTheTag) {
    // Posted events wait in the window until idle delivers them.
    window->post(mouseDown(10, 10));
    window->post(mouseMove(10, 0));
    window->post(mouseUp(10, 0));
    editor->idle();
    EXPECT_EQ(effect.log, (Log{"plugin begin 6", "plugin end 6"}));
    EXPECT_EQ(editor->log, (Log{"value 6"}));
}

TEST_F(EditorBase, HostKeysGoToTheFocusedControl) {
    VstKeyCode up{0, VKEY_UP, 0};
    // No view has focus yet, so the key is refused.
    EXPECT_FALSE(editor->onKeyDown(up));  // nothing has the focus yet
    window->post(mouseDown(10, 10));
    window->post(mouseUp(10, 10));
    editor->idle();
    EXPECT_TRUE(editor->onKeyDown(up));
    // The click gave the knob focus, and up adds 0.1.
    EXPECT_NEAR(editor->knob->getValue(), 0.6f, 1e-6);
}

TEST_F(EditorBase, KnobModeIsOneSettingForAllEditors) {
    FakeEffect otherEffect;
    // otherEffect deletes this editor when it goes out of scope.
    auto* other = new TestEditor(&otherEffect);
    EXPECT_TRUE(editor->setKnobMode(kCircularMode));
    EXPECT_EQ(other->getKnobMode(), kCircularMode);
    EXPECT_TRUE(other->setKnobMode(kLinearMode));
    EXPECT_EQ(editor->getKnobMode(), kLinearMode);
}

TEST_F(EditorBase, IdleCalledFromInsideHandlingDoesNotDeliverEventsOutOfOrder) {
    // A host runs idle while a handler waits (a file dialog opened from a
    // control): the second wheel notch must not arrive inside the first.
    editor->onValue = [this] { editor->idle(); };
    window->post(wheel(10, 10, 1));
    window->post(wheel(10, 10, 1));
    editor->idle();
    // Each notch's begin and end stay paired, and both notches apply: 0.5 + 0.1 + 0.1.
    EXPECT_EQ(effect.log,
              (Log{"plugin begin 6", "plugin end 6", "plugin begin 6", "plugin end 6"}));
    EXPECT_NEAR(editor->knob->getValue(), 0.7f, 1e-6);
}

TEST_F(EditorBase, ClosingFromInsideAHandlerLeavesNothingDangling) {
    editor->onValue = [this] { editor->close(); };
    window->post(wheel(10, 10, 1));
    window->post(wheel(10, 10, 1));
    editor->idle();
    EXPECT_EQ(editor->getFrame(), nullptr);
    // The second notch was never delivered, and the idle after it finds no frame and does nothing.
    EXPECT_EQ(editor->log.size(), 1u);
    editor->idle();
}

TEST_F(EditorBase, SeveralEditorsOpenAtOnceKeepToTheirOwnWindows) {
    FakeEffect otherEffect;
    auto* other = new TestEditor(&otherEffect);
    other->open(reinterpret_cast<void*>(2));
    OffscreenWindow* otherWindow = factory.lastChild;
    ASSERT_NE(otherWindow, window);
    // Each window holds only its own events, and each idle delivers to its own editor.
    otherWindow->post(wheel(10, 10, 1));
    window->post(wheel(10, 10, -1));
    other->idle();
    editor->idle();
    EXPECT_NEAR(other->knob->getValue(), 0.6f, 1e-6);
    EXPECT_NEAR(editor->knob->getValue(), 0.4f, 1e-6);
    EXPECT_EQ(otherEffect.log, (Log{"plugin begin 6", "plugin end 6"}));
    other->close();
}

// A hundred close and open cycles, with an idle in each, and the frame is back after the last one.
TEST_F(EditorBase, OpenCloseCyclesReleaseEverything) {
    for (int i = 0; i < 100; ++i) {
        editor->close();
        editor->open(reinterpret_cast<void*>(1));
        editor->idle();
    }
    EXPECT_NE(editor->getFrame(), nullptr);
}

}  // namespace
}  // namespace toolkittest
