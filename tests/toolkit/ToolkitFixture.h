// A frame in an offscreen window, with a listener and an editor interface
// that write down what the controls report, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"
#include "toolkit/platform/OffscreenWindow.h"

namespace toolkittest {

using namespace offscreen;

struct Recorder : CControlListener, VSTGUIEditorInterface {
    void valueChanged(CControl* control) override {
        char text[64];
        std::snprintf(text, sizeof text, "value %d %.4f", int(control->getTag()),
                      double(control->getValue()));
        log.push_back(text);
    }
    void beginEdit(int32_t tag) override { log.push_back("begin " + std::to_string(tag)); }
    void endEdit(int32_t tag) override { log.push_back("end " + std::to_string(tag)); }
    int32_t getKnobMode() const override { return knobMode; }
    CFrame* getFrame() const override { return nullptr; }
    std::vector<std::string> log;
    int32_t knobMode = kLinearMode;
};

// Premultiplied ARGB of an opaque colour, as the frame's image holds it.
constexpr uint32_t argb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

struct FrameFixture : ::testing::Test {
    static constexpr int kWidth = 64, kHeight = 48;

    FrameFixture() {
        setWindowFactory(&factory);
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), reinterpret_cast<void*>(1), &recorder);
        CBitmap* back = new CBitmap("Back");
        frame->setBackground(back);
        back->forget();
        window = factory.lastChild;
    }
    ~FrameFixture() override {
        if (frame) frame->forget();
        setWindowFactory(nullptr);
    }

    // Delivers the events as the window would, then redraws.
    void input(std::initializer_list<InputEvent> events) {
        for (const InputEvent& e : events) window->post(e);
        frame->idle();
    }
    void click(int x, int y, int button = kButtonLeft, int modifiers = 0) {
        input({mouseDown(x, y, button, modifiers), mouseUp(x, y, button, modifiers)});
    }
    uint32_t pixel(int x, int y) {
        frame->idle();
        return window->pixel(x, y);
    }
    std::vector<std::string> takeLog() {
        std::vector<std::string> result;
        result.swap(recorder.log);
        return result;
    }

    OffscreenFactory factory;
    Recorder recorder;
    CFrame* frame = nullptr;
    OffscreenWindow* window = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace toolkittest
