// The toolkit's frame and controls in a real X11 window: what a user's
// drag, wheel, clicks and typing do to a knob, a menu and a name field,
// and what the screen then shows.
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/COptionMenu.h"
#include "toolkit/CTextEdit.h"

#include "tests/x11/X11TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace x11test;

constexpr int kWidth = 200, kHeight = 120;
constexpr int kKnobTag = 7, kMenuTag = 105, kNameTag = 102;
// The test strip: 11 pictures of 32 × 32, each one flat colour.
constexpr int kKnobFrames = 11;
uint32_t knobColour(int picture) {
    return static_cast<uint32_t>(picture * 25) << 16 | static_cast<uint32_t>(250 - picture * 25) << 8 | 128;
}

// Plays both the editor (begin and end of edits) and the listener.
class Recorder : public CControlListener, public VSTGUIEditorInterface {
public:
    void valueChanged(CControl* control) override {
        changes.push_back({control->getTag(), control->getValue()});
        if (auto* edit = dynamic_cast<CTextEdit*>(control))
            texts.push_back(edit->getText());
    }
    void beginEdit(int32_t) override { ++begun; }
    void endEdit(int32_t) override { ++ended; }
    int32_t getKnobMode() const override { return kLinearMode; }
    CFrame* getFrame() const override { return nullptr; }

    std::vector<std::pair<int32_t, float>> changes;
    std::vector<std::string> texts;
    int begun = 0, ended = 0;
};

// A frame with a knob (10, 10)–(42, 42), a menu (60, 10)–(76, 26) and a
// name field (80, 60)–(180, 76), in a host window of its own.
struct TestFrame {
    TestFrame(HostDisplay& host, int x, int y) {
        parent = host.createParent(x, y, kWidth, kHeight);
        frame = new CFrame(CRect(0, 0, kWidth, kHeight),
                           reinterpret_cast<void*>(static_cast<intptr_t>(parent)), &recorder);
        auto* strip = new CBitmap("X11TestKnob");
        knob = new CAnimKnob(CRect(10, 10, 42, 42), &recorder, kKnobTag, kKnobFrames, 32, strip);
        strip->forget();
        knob->setValue(0.5f);
        knob->setZoomFactor(20);
        frame->addView(knob);
        menu = new COptionMenu(CRect(60, 10, 76, 26), &recorder, kMenuTag);
        for (const char* entry : {"One", "Two", "Three"})
            menu->addEntry(entry);
        frame->addView(menu);
        name = new CTextEdit(CRect(80, 60, 180, 76), &recorder, kNameTag, "Old");
        frame->addView(name);
        frame->idle();
    }
    ~TestFrame() { frame->forget(); }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;

    std::string id() const {
        return std::to_string(frame->getPlatformWindow() ? frame->getPlatformWindow()->nativeHandle() : 0);
    }
    Pump pump() const {
        return [f = frame] { f->idle(); };
    }

    Recorder recorder;
    uint32_t parent = 0;
    CFrame* frame = nullptr;
    CAnimKnob* knob = nullptr;
    COptionMenu* menu = nullptr;
    CTextEdit* name = nullptr;
};

class X11FrameTest : public ::testing::Test {
protected:
    HostDisplay host;
};

TEST_F(X11FrameTest, KnobFollowsDragAndWheelAndTheScreenShowsIt) {
    TestFrame t(host, 0, 0);
    ASSERT_NE(t.frame->getPlatformWindow(), nullptr);
    const Pump pump = t.pump();
    const std::string id = t.id();
    struct Step {
        const char* what;
        std::vector<std::string> xdotool;
        float value;
    } steps[] = {
        // 20 pixels up: 20/200 of the range.
        {"drag up", {"mousemove", "--window", id, "--sync", "26", "26", "mousedown", "1",
                     "mousemove", "--window", id, "--sync", "26", "6", "mouseup", "1"}, 0.6f},
        // 30 pixels left, with Shift: 30/(200 × 20).
        {"fine drag left", {"mousemove", "--window", id, "--sync", "36", "26", "keydown", "shift",
                            "mousedown", "1", "mousemove", "--window", id, "--sync", "6", "26",
                            "mouseup", "1", "keyup", "shift"}, 0.5925f},
        {"wheel up", {"mousemove", "--window", id, "--sync", "26", "26", "click", "4"}, 0.6925f},
        {"wheel down with Shift", {"keydown", "shift", "click", "5", "keyup", "shift"}, 0.6825f},
        {"two notches down", {"click", "5", "click", "5"}, 0.4825f},
    };
    for (const Step& step : steps) {
        const size_t before = t.recorder.changes.size();
        drive(pump, step.xdotool);
        pumpUntil(pump, [&] { return t.recorder.ended == t.recorder.begun &&
                                     t.recorder.changes.size() > before &&
                                     std::abs(t.knob->getValue() - step.value) < 1e-5f; });
        EXPECT_NEAR(t.knob->getValue(), step.value, 1e-5f) << step.what;
        EXPECT_EQ(t.recorder.changes.back().first, kKnobTag) << step.what;
        EXPECT_EQ(t.recorder.begun, t.recorder.ended) << step.what;
    }

    // The screen shows exactly the frame's image, and in it the strip's
    // picture for the value: floor(0.4825 × 10) = 4.
    pumpFor(pump, 50);
    const Screenshot shot =
        takeScreenshot(pump, t.frame->getPlatformWindow()->nativeHandle(), "x11-frame.png");
    const PixelImage image = t.frame->getImage();
    ASSERT_EQ(shot.width, image.width);
    ASSERT_EQ(shot.height, image.height);
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            wrong += (shot.at(x, y) & 0xffffff) !=
                     (image.pixels[static_cast<size_t>(y) * image.stride + x] & 0xffffff);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shot.at(26, 26) & 0xffffff, knobColour(4));
}

// The menu opens on the press, holds the pointer and keyboard while open,
// and reports the chosen entry, or nothing when dismissed.
TEST_F(X11FrameTest, MenuPopsUpAndReportsTheChoice) {
    TestFrame t(host, 100, 100);
    const Pump pump = t.pump();
    const std::string id = t.id();
    drive(pump, {"mousemove", "--window", id, "--sync", "68", "18", "click", "1", "sleep", "0.3",
                 "key", "--delay", "30", "Down", "Down", "Return"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return !t.recorder.changes.empty(); }));
    EXPECT_EQ(t.recorder.changes.back(), std::make_pair(kMenuTag, 1.0f));

    // Pressed over the menu, released over the first entry: a choice.
    // (xdotool's --sync waits for a move: never to where the pointer is.)
    drive(pump, {"mousemove", "--window", id, "--sync", "67", "17", "mousedown", "1", "sleep", "0.3",
                 "mousemove", "--window", id, "--sync", "70", "34", "sleep", "0.1", "mouseup", "1"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return t.recorder.changes.size() == 2; }));
    EXPECT_EQ(t.recorder.changes.back(), std::make_pair(kMenuTag, 0.0f));

    // Open once more and photograph the screen (the frame is at 100, 100)
    // with the pop-up on it; then a click outside dismisses it, nothing is
    // reported and the pointer is free again.
    const std::string xdotool = "xdotool mousemove --window " + id + " --sync ";
    const std::string open = xdotool + "68 18 click 1 && sleep 0.3";
    const std::string photograph = "import -window root -crop 200x120+100+100 +repage x11-menu.png";
    const std::string dismiss = xdotool + "190 110 click 1 && sleep 0.2";
    ASSERT_EQ(runWhilePumping(pump, {"sh", "-c", open + " && " + photograph + " && " + dismiss}), 0);
    const Screenshot shot = loadPng("x11-menu.png");
    const CRect popup = t.menu->getPopupSize();
    const PixelImage image = t.frame->getImage();
    ASSERT_EQ(shot.width, image.width);
    int covered = 0;
    for (int y = 0; y < popup.height(); ++y) {
        for (int x = 0; x < popup.width(); ++x) {
            const int fx = 60 + x, fy = 26 + y;  // the menu's bottom-left corner
            if (fx < image.width && fy < image.height)
                covered += (shot.at(fx, fy) & 0xffffff) !=
                           (image.pixels[static_cast<size_t>(fy) * image.stride + fx] & 0xffffff);
        }
    }
    EXPECT_GT(covered, popup.width() * popup.height() / 2) << "the pop-up is not on the screen";
    drive(pump, {"mousemove", "--window", id, "--sync", "26", "26", "click", "4"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return t.recorder.changes.size() == 3; }));
    EXPECT_EQ(t.recorder.changes.back().first, kKnobTag);
    EXPECT_EQ(t.recorder.begun, t.recorder.ended);
}

TEST_F(X11FrameTest, NameFieldTakesTypedText) {
    TestFrame t(host, 300, 0);
    const Pump pump = t.pump();
    const std::string id = t.id();
    // The click selects all; typing replaces it; Return takes it over.
    drive(pump, {"mousemove", "--window", id, "--sync", "120", "68", "click", "1"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return t.name->isEditing(); }));
    drive(pump, {"type", "--delay", "20", "Bass 2"});
    drive(pump, {"key", "--delay", "20", "BackSpace", "Home", "shift+Right", "Delete", "End",
                 "KP_3", "Return"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return !t.recorder.texts.empty(); }));
    EXPECT_EQ(t.recorder.texts.back(), "ass 3");
    EXPECT_EQ(std::string(t.name->getText()), "ass 3");
    EXPECT_FALSE(t.name->isEditing());

    // Escape leaves the text as it was and reports nothing.
    drive(pump, {"click", "1", "sleep", "0.1", "type", "--delay", "20", "Lead"});
    drive(pump, {"key", "Escape"});
    pumpFor(pump, 200);
    EXPECT_EQ(std::string(t.name->getText()), "ass 3");
    EXPECT_EQ(t.recorder.texts.size(), 1u);
}

TEST_F(X11FrameTest, SeveralFramesAtOnceKeepTheirOwnValues) {
    TestFrame a(host, 0, 300), b(host, 250, 300), c(host, 500, 300);
    const Pump pump = [&] {
        a.frame->idle();
        b.frame->idle();
        c.frame->idle();
    };
    drive(pump, {"mousemove", "--window", b.id(), "--sync", "26", "26", "click", "4", "click", "4",
                 "mousemove", "--window", c.id(), "--sync", "26", "26", "click", "5"});
    pumpUntil(pump, [&] { return b.recorder.changes.size() == 2 && c.recorder.changes.size() == 1; });
    EXPECT_FLOAT_EQ(a.knob->getValue(), 0.5f);
    EXPECT_NEAR(b.knob->getValue(), 0.7f, 1e-6f);
    EXPECT_NEAR(c.knob->getValue(), 0.4f, 1e-6f);
    EXPECT_TRUE(a.recorder.changes.empty());
}

// What an editor does each time the host opens and closes it.
TEST_F(X11FrameTest, FrameOpenAndCloseHundredTimesLeavesNothingBehind) {
    const uint32_t parent = host.createParent(0, 500, kWidth, kHeight);
    Recorder recorder;
    auto cycle = [&] {
        auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight),
                                 reinterpret_cast<void*>(static_cast<intptr_t>(parent)), &recorder);
        auto* strip = new CBitmap("X11TestKnob");
        auto* knob = new CAnimKnob(CRect(10, 10, 42, 42), &recorder, kKnobTag, kKnobFrames, 32, strip);
        strip->forget();
        frame->addView(knob);
        frame->idle();
        frame->forget();
    };
    for (int i = 0; i < 10; ++i)
        cycle();
    host.sync();
    const int clients = host.clientCount();
    const ProcessUsage before = processUsage();
    for (int i = 0; i < 100; ++i)
        cycle();
    host.sync();
    const ProcessUsage after = processUsage();
    EXPECT_EQ(after.descriptors, before.descriptors);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(after.residentKiB - before.residentKiB, 256) << before.residentKiB << " KiB before";
#endif
    EXPECT_TRUE(host.waitClientCount(clients));
    EXPECT_EQ(host.childCount(parent), 0);
}

// The host closes its window before the editor: the frame notices, stops
// drawing and can still be released.
TEST_F(X11FrameTest, FrameSurvivesTheHostWindowGoingFirst) {
    auto t = std::make_unique<TestFrame>(host, 0, 0);
    ASSERT_TRUE(t->frame->isOpen());
    host.destroy(t->parent);
    const Pump pump = t->pump();
    ASSERT_TRUE(pumpUntil(pump, [&] { return !t->frame->isOpen(); }));
    t->knob->setValue(0.9f);
    t->frame->idle();
    t.reset();
    EXPECT_TRUE(host.ok());
}

}  // namespace
