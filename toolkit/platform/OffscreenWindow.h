// A window that only exists in memory: it keeps a copy of what was
// presented, takes input events from a test, and saves its pixels as PNG.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/platform/WindowFactory.h"

class OffscreenWindow : public PlatformWindow {
public:
    OffscreenWindow(int x, int y, int width, int height, WindowClient& client);
    ~OffscreenWindow() override;

    void present(const PixelImage& image, int x, int y, int width, int height) override;
    void pumpEvents() override;
    void waitEvents(int timeoutMs) override;
    intptr_t nativeHandle() const override { return reinterpret_cast<intptr_t>(this); }
    bool alive() const override { return isAlive; }
    // One clipboard for all offscreen windows of the process.
    std::string clipboardText() override;
    bool setClipboardText(const std::string& text) override;

    // Queues an event for the next pump (or wait).
    void post(const InputEvent& event);
    // Posts and delivers at once.
    void send(const InputEvent& event);
    // Called by waitEvents when nothing is queued; lets a test play the user
    // of a modal loop. Without one, a wait with nothing queued delivers
    // FocusLost, so no loop can hang.
    std::function<void(OffscreenWindow&)> onWait;
    // The native window goes away under its client.
    void destroy();

    int x() const { return posX; }
    int y() const { return posY; }
    int width() const { return w; }
    int height() const { return h; }
    // Premultiplied ARGB of the presented pixel; 0 where nothing was presented.
    uint32_t pixel(int px, int py) const;
    int presentCount() const { return presents; }
    bool savePng(const std::string& path) const;

private:
    WindowClient& client;
    int posX, posY, w, h;
    std::vector<uint32_t> pixels;
    std::deque<InputEvent> queue;
    bool isAlive = true;
    int presents = 0;
};

// Makes offscreen windows and remembers the last of each kind.
class OffscreenFactory : public WindowFactory {
public:
    std::unique_ptr<PlatformWindow> createChild(intptr_t parent, int width, int height,
                                                WindowClient& client) override;
    std::unique_ptr<PlatformWindow> createPopup(PlatformWindow& owner, int x, int y, int width,
                                                int height, WindowClient& client) override;

    // Valid while the window lives (tests keep to that).
    OffscreenWindow* lastChild = nullptr;
    OffscreenWindow* lastPopup = nullptr;
    int popupCount = 0;
    // Given to every pop-up as its onWait.
    std::function<void(OffscreenWindow&)> popupScript;
};

// Mouse and key events in a test's words.
namespace offscreen {
InputEvent mouseDown(int x, int y, int button = kButtonLeft, int modifiers = 0);
InputEvent mouseUp(int x, int y, int button = kButtonLeft, int modifiers = 0);
InputEvent mouseMove(int x, int y, int modifiers = 0);
InputEvent wheel(int x, int y, float notches, int modifiers = 0);
InputEvent key(int key, int modifiers = 0);
InputEvent character(char32_t c);
}  // namespace offscreen
