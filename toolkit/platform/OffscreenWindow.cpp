/*
 * An in-memory window for tests. `present` copies a frame's pixels into the window's own buffer,
 * which `pixel` and `savePng` read back. Input goes into a queue through `post` and reaches the
 * client only when `pumpEvents` runs; `send` does both steps at once. When the queue is empty,
 * `waitEvents` runs the `onWait` script if there is one, or else posts a FocusLost, so a waiting
 * caller never blocks. `OffscreenFactory` creates these windows and remembers the last child and
 * the last popup it made, and the `offscreen` helpers build the events that tests feed in.
 */
#include "toolkit/platform/OffscreenWindow.h"

#include "toolkit/draw/Backend.h"

OffscreenWindow::OffscreenWindow(int x, int y, int width, int height, WindowClient& client)
    : client(client), posX(x), posY(y), w(width), h(height),
      pixels(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 0) {}

OffscreenWindow::~OffscreenWindow() = default;

// Copies only the part inside both the window and the image, at the same coordinates in each. The
// present is counted even when nothing is copied.
void OffscreenWindow::present(const PixelImage& image, int x, int y, int width, int height) {
    ++presents;
    for (int row = y; row < y + height; ++row) {
        if (row < 0 || row >= h || row >= image.height) continue;
        for (int col = x; col < x + width; ++col) {
            if (col < 0 || col >= w || col >= image.width) continue;
            pixels[size_t(row) * w + col] = image.pixels[size_t(row) * image.stride + col];
        }
    }
}

void OffscreenWindow::pumpEvents() {
    // Events posted while delivering wait for the next pump, as on a screen.
    std::deque<InputEvent> pending;
    pending.swap(queue);
    // Delivery stops once a handler destroys the window.
    while (!pending.empty() && isAlive) {
        InputEvent event = pending.front();
        pending.pop_front();
        client.handleInput(event);
    }
}

void OffscreenWindow::waitEvents(int) {
    // The timeout is not used; an empty queue lets onWait post events, such as a popup's script,
    // or else gets a FocusLost.
    if (queue.empty()) {
        if (onWait)
            onWait(*this);
        else
            post(InputEvent{InputType::FocusLost});
    }
    pumpEvents();
}

void OffscreenWindow::post(const InputEvent& event) { queue.push_back(event); }

void OffscreenWindow::send(const InputEvent& event) {
    post(event);
    pumpEvents();
}

void OffscreenWindow::destroy() {
    // Runs once: later calls return early, so the client hears of the destruction only once, and
    // queued events are dropped.
    if (!isAlive) return;
    isAlive = false;
    queue.clear();
    client.handleDestroyed();
}

uint32_t OffscreenWindow::pixel(int px, int py) const {
    // Out-of-range coordinates read as 0.
    if (px < 0 || py < 0 || px >= w || py >= h) return 0;
    return pixels[size_t(py) * w + px];
}

namespace {
std::string& offscreenClipboard() {
    // One string shared by every window in the process.
    static std::string text;
    return text;
}
}  // namespace

std::string OffscreenWindow::clipboardText() { return offscreenClipboard(); }

bool OffscreenWindow::setClipboardText(const std::string& text) {
    offscreenClipboard() = text;
    return true;
}

bool OffscreenWindow::savePng(const std::string& path) const {
    PixelImage image{pixels.data(), w, h, w};
    return drawing::writePng(image, path.c_str());
}

std::unique_ptr<PlatformWindow> OffscreenFactory::createChild(intptr_t, int width, int height,
                                                              WindowClient& client) {
    auto window = std::make_unique<OffscreenWindow>(0, 0, width, height, client);
    // A raw pointer, valid only while the returned window lives.
    lastChild = window.get();
    return window;
}

std::unique_ptr<PlatformWindow> OffscreenFactory::createPopup(PlatformWindow&, int x, int y,
                                                              int width, int height,
                                                              WindowClient& client) {
    auto window = std::make_unique<OffscreenWindow>(x, y, width, height, client);
    // Each popup runs the factory's current script whenever it waits with nothing queued.
    window->onWait = popupScript;
    lastPopup = window.get();
    ++popupCount;
    return window;
}

namespace offscreen {

InputEvent mouseDown(int x, int y, int button, int modifiers) {
    InputEvent e;
    e.type = InputType::MouseDown;
    e.x = x, e.y = y, e.button = button, e.modifiers = modifiers;
    return e;
}

InputEvent mouseUp(int x, int y, int button, int modifiers) {
    InputEvent e = mouseDown(x, y, button, modifiers);
    e.type = InputType::MouseUp;
    return e;
}

InputEvent mouseMove(int x, int y, int modifiers) {
    InputEvent e;
    e.type = InputType::MouseMove;
    e.x = x, e.y = y, e.modifiers = modifiers;
    return e;
}

InputEvent wheel(int x, int y, float notches, int modifiers) {
    InputEvent e;
    e.type = InputType::Wheel;
    e.x = x, e.y = y, e.wheelY = notches, e.modifiers = modifiers;
    return e;
}

InputEvent key(int key, int modifiers) {
    InputEvent e;
    e.type = InputType::KeyDown;
    e.key = key, e.modifiers = modifiers;
    return e;
}

InputEvent character(char32_t c) {
    InputEvent e;
    e.type = InputType::KeyDown;
    e.character = c;
    return e;
}

}  // namespace offscreen
