// What the X11 tests share: a host that owns parent windows on a display
// connection of its own, a window client that records what it is told,
// xdotool and screenshots run while the windows keep pumping, and the
// process's own use of memory and descriptors.
#pragma once

#include "toolkit/platform/PlatformWindow.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace x11test {

// Two opaque test pictures that differ at every pixel.
uint32_t patternA(int x, int y);
uint32_t patternB(int x, int y);

// The host's side: top-level windows to embed into, and questions to the server.
class HostDisplay {
public:
    HostDisplay();
    ~HostDisplay();
    HostDisplay(const HostDisplay&) = delete;
    HostDisplay& operator=(const HostDisplay&) = delete;

    // An unmanaged top-level window at (x, y) of the screen, mapped.
    uint32_t createParent(int x, int y, int width, int height);
    // The same with a 32-bit visual that has alpha, as compositing hosts
    // use; 0 if the server offers none.
    uint32_t createArgbParent(int x, int y, int width, int height);
    uint32_t createInputOnly(int x, int y, int width, int height);
    void destroy(uint32_t window);
    void move(uint32_t window, int x, int y);
    void sync();
    bool ok() const;

    uint32_t parentOf(uint32_t window);
    uint32_t visualOf(uint32_t window);
    std::pair<int, int> sizeOf(uint32_t window);
    std::pair<int, int> rootPosition(uint32_t window);
    std::pair<int, int> screenSize() const;
    int depth() const { return screenDepth; }
    bool overrideRedirect(uint32_t window);
    int childCount(uint32_t window);
    // The window's pixels as the server holds them, in its native words.
    std::vector<uint32_t> pixelsOf(uint32_t window, int width, int height);
    // True once the server no longer knows the window (within two seconds).
    bool waitGone(uint32_t window);
    // Clients connected to the server, and waiting for a count (two seconds).
    int clientCount();
    bool waitClientCount(int count);

private:
    xcb_connection_t* c = nullptr;
    uint32_t root = 0;
    uint32_t rootVisual = 0;
    int screenWidth = 0, screenHeight = 0, screenDepth = 0;
    std::vector<uint32_t> created;
};

// A window client that records everything and holds a picture to present.
class Probe : public WindowClient {
public:
    Probe(int width, int height);
    void handleInput(const InputEvent& event) override { events.push_back(event); }
    void handleExpose(int x, int y, int width, int height) override;
    void handleDestroyed() override { ++destroyed; }

    void fill(uint32_t (*pattern)(int x, int y));
    PixelImage image() const;
    int count(InputType type) const;
    std::vector<InputEvent> only(std::initializer_list<InputType> types) const;

    std::vector<InputEvent> events;
    bool exposed = false;
    int exposedArea = 0;
    int destroyed = 0;

private:
    int width, height;
    std::vector<uint32_t> pixels;
};

// What the test calls over and over while it waits, as a host calls an
// editor's idle: pumping windows, or a frame's idle.
using Pump = std::function<void()>;
using Windows = std::vector<PlatformWindow*>;
Pump pumping(const Windows& windows);

// Pumps until the condition holds; false after five seconds.
bool pumpUntil(const Pump& pump, const std::function<bool()>& done);
void pumpFor(const Pump& pump, int milliseconds);

// Runs a command while pumping; its exit status.
int runWhilePumping(const Pump& pump, const std::vector<std::string>& command);
// Runs xdotool with the arguments; fails the test if xdotool fails.
void drive(const Pump& pump, const std::vector<std::string>& arguments);

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// What the server shows of the window, taken with import; kept as the
// file keepAs if one is named.
Screenshot takeScreenshot(const Pump& pump, intptr_t window, const std::string& keepAs = "");
Screenshot loadPng(const std::string& path);

struct ProcessUsage {
    long residentKiB = 0;
    int descriptors = 0;
};
ProcessUsage processUsage();

}  // namespace x11test
