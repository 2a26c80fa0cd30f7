// The X11 back end against a real server (run under Xvfb by the x11 stage):
// this program plays the host, owns the parent windows on a connection of
// its own, drives the pointer and keyboard with xdotool and takes
// screenshots with ImageMagick's import.
#include "toolkit/platform/PlatformWindow.h"

#include "tests/x11/X11TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace x11test;

class X11WindowTest : public ::testing::Test {
protected:
    HostDisplay host;
    // Screens of fewer than 24 bits keep only the high bits of a channel.
    bool shows(uint32_t shown, uint32_t expected) const {
        const int tolerance = host.depth() >= 24 ? 0 : 8;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = (shown >> shift) & 0xff, b = (expected >> shift) & 0xff;
            if (a - b > tolerance || b - a > tolerance)
                return false;
        }
        return true;
    }
};

TEST_F(X11WindowTest, ChildSitsInTheHostWindowWithItsVisual) {
    const uint32_t parent = host.createParent(20, 20, 300, 200);
    Probe probe(120, 80);
    auto window = createChildWindow(parent, 120, 80, probe);
    ASSERT_NE(window, nullptr);
    const auto id = static_cast<uint32_t>(window->nativeHandle());
    EXPECT_EQ(host.parentOf(id), parent);
    EXPECT_EQ(host.visualOf(id), host.visualOf(parent));
    EXPECT_EQ(host.sizeOf(id), std::make_pair(120, 80));
    EXPECT_TRUE(window->alive());
}

TEST_F(X11WindowTest, RefusesWhatIsNotAWindow) {
    Probe probe(10, 10);
    EXPECT_EQ(createChildWindow(0, 10, 10, probe), nullptr);
    EXPECT_EQ(createChildWindow(0x7ffffff, 10, 10, probe), nullptr);  // no such id
    const uint32_t inputOnly = host.createInputOnly(0, 0, 50, 50);
    EXPECT_EQ(createChildWindow(inputOnly, 10, 10, probe), nullptr);
    const uint32_t parent = host.createParent(0, 0, 50, 50);
    EXPECT_EQ(createChildWindow(parent, 0, 10, probe), nullptr);
}

// What the screen shows is exactly the presented region of the image.
TEST_F(X11WindowTest, PresentCopiesTheRegionExactly) {
    const uint32_t parent = host.createParent(0, 0, 400, 300);
    Probe probe(200, 150);
    auto window = createChildWindow(parent, 200, 150, probe);
    ASSERT_NE(window, nullptr);
    pumpUntil(pumping({window.get()}), [&] { return probe.exposed; });
    probe.fill(patternA);
    window->present(probe.image(), 0, 0, 200, 150);
    probe.fill(patternB);
    window->present(probe.image(), 30, 40, 50, 20);
    // Out of bounds on every side: clipped, not drawn elsewhere.
    window->present(probe.image(), -10, 140, 20, 30);

    const Screenshot shot = takeScreenshot(pumping({window.get()}), window->nativeHandle());
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 150);
    int wrong = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inB = (x >= 30 && x < 80 && y >= 40 && y < 60) || (x < 10 && y >= 140);
            wrong += !shows(shot.at(x, y), inB ? patternB(x, y) : patternA(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The server sends large images in bands; a frame as big as the editor's
// must arrive whole.
TEST_F(X11WindowTest, PresentsAWholeEditorSizedImage) {
    const uint32_t parent = host.createParent(0, 0, 856, 440);
    Probe probe(856, 440);
    auto window = createChildWindow(parent, 856, 440, probe);
    ASSERT_NE(window, nullptr);
    probe.fill(patternA);
    window->present(probe.image(), 0, 0, 856, 440);
    const Screenshot shot = takeScreenshot(pumping({window.get()}), window->nativeHandle());
    ASSERT_EQ(shot.width, 856);
    int wrong = 0;
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 856; ++x)
            wrong += !shows(shot.at(x, y), patternA(x, y));
    EXPECT_EQ(wrong, 0);
}

// Compositing hosts may give their window a 32-bit visual with alpha; the
// child takes it over and receives our premultiplied pixels as they are.
TEST_F(X11WindowTest, ChildOfAnArgbWindowGetsItsPixelsWithAlpha) {
    const uint32_t parent = host.createArgbParent(0, 0, 120, 90);
    if (!parent)
        GTEST_SKIP() << "no 32-bit visual on this server";
    Probe probe(100, 80);
    auto window = createChildWindow(parent, 100, 80, probe);
    ASSERT_NE(window, nullptr);
    const auto id = static_cast<uint32_t>(window->nativeHandle());
    EXPECT_EQ(host.visualOf(id), host.visualOf(parent));
    probe.fill([](int x, int y) { return (patternA(x, y) & 0x7f7f7f) | 0x80000000u; });
    window->present(probe.image(), 0, 0, 100, 80);
    const std::vector<uint32_t> shown = host.pixelsOf(id, 100, 80);
    ASSERT_EQ(shown.size(), 100u * 80u);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            wrong += shown[static_cast<size_t>(y) * 100 + x] !=
                     ((patternA(x, y) & 0x7f7f7f) | 0x80000000u);
    EXPECT_EQ(wrong, 0);
}

TEST_F(X11WindowTest, ExposeAsksForTheUncoveredRegion) {
    const uint32_t parent = host.createParent(0, 0, 300, 200);
    Probe probe(100, 100);
    auto window = createChildWindow(parent, 100, 100, probe);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil(pumping({window.get()}), [&] { return probe.exposed; }));
    probe.exposedArea = 0;
    // Another window over part of ours, then gone again.
    const uint32_t cover = host.createParent(10, 20, 30, 40);
    host.destroy(cover);
    ASSERT_TRUE(pumpUntil(pumping({window.get()}), [&] { return probe.exposedArea >= 30 * 40; }));
    EXPECT_EQ(probe.exposedArea, 30 * 40);
}

TEST_F(X11WindowTest, ButtonsAndDragsArriveInWindowCoordinates) {
    const uint32_t parent = host.createParent(50, 60, 300, 200);
    Probe probe(200, 150);
    auto window = createChildWindow(parent, 200, 150, probe);
    ASSERT_NE(window, nullptr);
    const std::string id = std::to_string(window->nativeHandle());
    const Pump pump = pumping({window.get()});
    drive(pump, {"mousemove", "--window", id, "--sync", "20", "30", "mousedown", "1",
                    "mousemove", "--window", id, "--sync", "25", "10", "mouseup", "1"});
    drive(pump, {"keydown", "shift", "mousemove", "--window", id, "--sync", "5", "6", "click",
                    "3", "keyup", "shift", "keydown", "ctrl", "click", "2", "keyup", "ctrl"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return probe.count(InputType::MouseUp) == 3; }));

    const std::vector<InputEvent> clicks = probe.only({InputType::MouseDown, InputType::MouseUp});
    struct Expected {
        InputType type;
        int button, x, y, modifiers;
    } expected[] = {
        {InputType::MouseDown, kButtonLeft, 20, 30, 0},
        {InputType::MouseUp, kButtonLeft, 25, 10, 0},
        {InputType::MouseDown, kButtonRight, 5, 6, kModShift},
        {InputType::MouseUp, kButtonRight, 5, 6, kModShift},
        {InputType::MouseDown, kButtonMiddle, 5, 6, kModControl},
        {InputType::MouseUp, kButtonMiddle, 5, 6, kModControl},
    };
    ASSERT_EQ(clicks.size(), std::size(expected));
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].type, expected[i].type) << i;
        EXPECT_EQ(clicks[i].button, expected[i].button) << i;
        EXPECT_EQ(clicks[i].x, expected[i].x) << i;
        EXPECT_EQ(clicks[i].y, expected[i].y) << i;
        EXPECT_EQ(clicks[i].modifiers, expected[i].modifiers) << i;
    }
    // The drag's motion ends where the button went up.
    const std::vector<InputEvent> moves = probe.only({InputType::MouseMove});
    ASSERT_FALSE(moves.empty());
    bool reached = false;
    for (const InputEvent& m : moves)
        reached = reached || (m.x == 25 && m.y == 10);
    EXPECT_TRUE(reached);
}

TEST_F(X11WindowTest, WheelNotchesAreWheelEventsOnly) {
    const uint32_t parent = host.createParent(0, 0, 200, 200);
    Probe probe(100, 100);
    auto window = createChildWindow(parent, 100, 100, probe);
    ASSERT_NE(window, nullptr);
    const std::string id = std::to_string(window->nativeHandle());
    const Pump pump = pumping({window.get()});
    drive(pump, {"mousemove", "--window", id, "--sync", "40", "50", "click", "4", "click", "5",
                    "click", "6", "click", "7", "keydown", "shift", "click", "4", "keyup",
                    "shift"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return probe.count(InputType::Wheel) == 5; }));
    const std::vector<InputEvent> wheel = probe.only({InputType::Wheel});
    const float expected[][3] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {1, 0, kModShift}};
    for (size_t i = 0; i < wheel.size(); ++i) {
        EXPECT_EQ(wheel[i].wheelY, expected[i][0]) << i;
        EXPECT_EQ(wheel[i].wheelX, expected[i][1]) << i;
        EXPECT_EQ(wheel[i].modifiers, expected[i][2]) << i;
        EXPECT_EQ(wheel[i].x, 40);
        EXPECT_EQ(wheel[i].y, 50);
    }
    EXPECT_EQ(probe.count(InputType::MouseDown) + probe.count(InputType::MouseUp), 0);
}

TEST_F(X11WindowTest, KeysArriveAsKeysAndCharacters) {
    const uint32_t parent = host.createParent(0, 0, 200, 200);
    Probe probe(100, 100);
    auto window = createChildWindow(parent, 100, 100, probe);
    ASSERT_NE(window, nullptr);
    const std::string id = std::to_string(window->nativeHandle());
    const Pump pump = pumping({window.get()});
    // The keyboard follows the pointer while no window has the focus.
    drive(pump, {"mousemove", "--window", id, "--sync", "10", "10"});
    // "é" and "€" are on no key of the server's map: xdotool binds them to
    // a spare key code for the moment, which the back end must notice. It
    // unbinds the code half a delay after the key, so the back end must
    // have read the keymap by then: a longer delay keeps a busy machine
    // from losing the race.
    drive(pump, {"type", "--delay", "20", "aZ 9"});
    drive(pump, {"type", "--delay", "200", "é€"});
    drive(pump, {"key", "--delay", "20", "Return", "BackSpace", "Delete", "Home", "End",
                    "Left", "Right", "Up", "Down", "Escape", "Tab", "shift+Home", "ctrl+a",
                    "alt+x", "KP_Enter", "shift+F1"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return probe.count(InputType::KeyDown) >= 21; }));

    struct Expected {
        int key;
        char32_t character;
        int modifiers;
    } expected[] = {
        {kKeyNone, U'a', 0},         {kKeyNone, U'Z', kModShift},  {kKeyNone, U' ', 0},
        {kKeyNone, U'9', 0},         {kKeyNone, U'\u00e9', 0},     {kKeyNone, U'\u20ac', 0},
        {kKeyReturn, 0, 0},          {kKeyBackspace, 0, 0},        {kKeyDelete, 0, 0},
        {kKeyHome, 0, 0},            {kKeyEnd, 0, 0},              {kKeyLeft, 0, 0},
        {kKeyRight, 0, 0},           {kKeyUp, 0, 0},               {kKeyDown, 0, 0},
        {kKeyEscape, 0, 0},          {kKeyTab, 0, 0},              {kKeyHome, 0, kModShift},
        {kKeyNone, U'a', kModControl}, {kKeyNone, U'x', kModAlt},  {kKeyReturn, 0, 0},
    };
    // Shift alone and F1 bring nothing: no event beyond these.
    pumpFor(pump, 200);
    const std::vector<InputEvent> keys = probe.only({InputType::KeyDown});
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(keys[i].key, expected[i].key) << i;
        EXPECT_EQ(keys[i].character, expected[i].character) << i;
        EXPECT_EQ(keys[i].modifiers, expected[i].modifiers) << i;
    }
}

// Another layout chosen while the editor is open counts from the next key
// on: the keys are sent by key code, and the keymap decides what they mean.
TEST_F(X11WindowTest, KeysFollowALayoutChosenWhileOpen) {
    const uint32_t parent = host.createParent(0, 0, 200, 200);
    Probe probe(100, 100);
    auto window = createChildWindow(parent, 100, 100, probe);
    ASSERT_NE(window, nullptr);
    const std::string id = std::to_string(window->nativeHandle());
    const Pump pump = pumping({window.get()});
    drive(pump, {"mousemove", "--window", id, "--sync", "10", "10"});
    // The other tests type on the server's first layout: put it back.
    struct Restore {
        const Pump& pump;
        ~Restore() { runWhilePumping(pump, {"setxkbmap", "-layout", "us"}); }
    } restore{pump};
    ASSERT_EQ(runWhilePumping(pump, {"setxkbmap", "-layout", "de"}), 0);
    // Key codes of Y, apostrophe and Q on a PC keyboard, Q with AltGr.
    drive(pump, {"key", "--delay", "20", "29", "48", "shift+48", "ISO_Level3_Shift+24"});
    ASSERT_TRUE(pumpUntil(pump, [&] { return probe.count(InputType::KeyDown) >= 4; }));
    const std::vector<InputEvent> keys = probe.only({InputType::KeyDown});
    const char32_t expected[] = {U'z', U'\u00e4', U'\u00c4', U'@'};
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(keys[i].key, kKeyNone) << i;
        EXPECT_EQ(keys[i].character, expected[i]) << i;
    }
}

// A host may tear its window down before it closes the editor.
TEST_F(X11WindowTest, HostDestroyingItsWindowFirstIsSurvived) {
    const uint32_t parent = host.createParent(0, 0, 200, 200);
    Probe probe(100, 100);
    auto window = createChildWindow(parent, 100, 100, probe);
    ASSERT_NE(window, nullptr);
    probe.fill(patternA);
    host.destroy(parent);
    // Drawing before the news has arrived goes nowhere, harmlessly.
    window->present(probe.image(), 0, 0, 100, 100);
    ASSERT_TRUE(pumpUntil(pumping({window.get()}), [&] { return probe.destroyed == 1; }));
    EXPECT_FALSE(window->alive());
    window->present(probe.image(), 0, 0, 100, 100);
    window->pumpEvents();
    window->waitEvents(10);
    EXPECT_EQ(probe.destroyed, 1);
    window.reset();

    // Destroyed and never pumped: closing must not fail either.
    const uint32_t parent2 = host.createParent(0, 0, 200, 200);
    Probe probe2(100, 100);
    auto window2 = createChildWindow(parent2, 100, 100, probe2);
    ASSERT_NE(window2, nullptr);
    host.destroy(parent2);
    window2.reset();
    EXPECT_TRUE(host.ok());
}

// An editor may be closed by what one of its events set off, while the
// events after it are still being delivered.
TEST_F(X11WindowTest, ClientMayCloseItsWindowFromAHandler) {
    const uint32_t parent = host.createParent(0, 0, 200, 200);
    struct Closer : Probe {
        using Probe::Probe;
        std::unique_ptr<PlatformWindow> window;
        void handleInput(const InputEvent& event) override {
            Probe::handleInput(event);
            if (event.type == InputType::MouseDown)
                window.reset();
        }
    } closer(100, 100);
    closer.window = createChildWindow(parent, 100, 100, closer);
    ASSERT_NE(closer.window, nullptr);
    const std::string id = std::to_string(closer.window->nativeHandle());
    // Press, release and motion arrive together; the first one closes.
    ASSERT_EQ(runWhilePumping([] {}, {"xdotool", "mousemove", "--window", id, "--sync", "10",
                                      "10", "click", "1", "mousemove", "--window", id, "20", "20"}),
              0);
    host.sync();
    closer.window->pumpEvents();
    EXPECT_EQ(closer.window, nullptr);
    EXPECT_EQ(closer.count(InputType::MouseDown), 1);
    EXPECT_EQ(closer.count(InputType::MouseUp), 0);
}

TEST_F(X11WindowTest, SeveralWindowsKeepTheirOwnEvents) {
    const uint32_t parentA = host.createParent(0, 0, 300, 150);
    const uint32_t parentB = host.createParent(0, 200, 300, 150);
    Probe probes[3] = {Probe(100, 100), Probe(100, 100), Probe(100, 100)};
    std::unique_ptr<PlatformWindow> windows[3] = {
        createChildWindow(parentA, 100, 100, probes[0]),
        createChildWindow(parentA, 100, 100, probes[1]),
        createChildWindow(parentB, 100, 100, probes[2]),
    };
    for (auto& w : windows)
        ASSERT_NE(w, nullptr);
    host.move(static_cast<uint32_t>(windows[1]->nativeHandle()), 150, 0);
    const Pump pump = pumping({windows[0].get(), windows[1].get(), windows[2].get()});
    for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(windows[i]->nativeHandle());
        const std::string x = std::to_string(10 + i), y = std::to_string(20 + i);
        drive(pump, {"mousemove", "--window", id, "--sync", x, y, "click", "1"});
    }
    ASSERT_TRUE(pumpUntil(pump, [&] {
        return probes[0].count(InputType::MouseUp) + probes[1].count(InputType::MouseUp) +
                   probes[2].count(InputType::MouseUp) == 3;
    }));
    for (int i = 0; i < 3; ++i) {
        const std::vector<InputEvent> downs = probes[i].only({InputType::MouseDown});
        ASSERT_EQ(downs.size(), 1u) << i;
        EXPECT_EQ(downs[0].x, 10 + i);
        EXPECT_EQ(downs[0].y, 20 + i);
    }
    // Each shows its own picture.
    probes[0].fill(patternA);
    probes[1].fill(patternB);
    windows[0]->present(probes[0].image(), 0, 0, 100, 100);
    windows[1]->present(probes[1].image(), 0, 0, 100, 100);
    const Screenshot a = takeScreenshot(pump, windows[0]->nativeHandle());
    const Screenshot b = takeScreenshot(pump, windows[1]->nativeHandle());
    EXPECT_TRUE(shows(a.at(33, 44), patternA(33, 44)));
    EXPECT_TRUE(shows(b.at(33, 44), patternB(33, 44)));
}

TEST_F(X11WindowTest, PopupOpensAtTheOwnersPointAndHoldsThePointer) {
    const uint32_t parent = host.createParent(100, 50, 400, 300);
    Probe frame(300, 200);
    auto window = createChildWindow(parent, 300, 200, frame);
    ASSERT_NE(window, nullptr);
    host.move(static_cast<uint32_t>(window->nativeHandle()), 20, 10);
    const std::string frameId = std::to_string(window->nativeHandle());

    // Opened while the button that asked for it is still held, as a menu
    // opened on a press is.
    drive(pumping({window.get()}), {"mousemove", "--window", frameId, "--sync", "40", "60", "mousedown",
                           "1"});
    ASSERT_TRUE(pumpUntil(pumping({window.get()}), [&] { return frame.count(InputType::MouseDown) == 1; }));
    Probe menu(80, 120);
    auto popup = createPopupWindow(*window, 40, 60, 80, 120, menu);
    ASSERT_NE(popup, nullptr);
    const auto popupId = static_cast<uint32_t>(popup->nativeHandle());
    EXPECT_EQ(host.rootPosition(popupId), std::make_pair(100 + 20 + 40, 50 + 10 + 60));
    EXPECT_TRUE(host.overrideRedirect(popupId));
    const Pump both = pumping({window.get(), popup.get()});

    // Everything goes to the pop-up now, even over the frame, in its own
    // coordinates.
    drive(both, {"mouseup", "1", "mousemove", "--window", frameId, "--sync", "50", "75", "click",
                 "1", "mousemove", "--window", frameId, "--sync", "290", "190", "click", "1"});
    ASSERT_TRUE(pumpUntil(both, [&] { return menu.count(InputType::MouseUp) == 3; }));
    const std::vector<InputEvent> downs = menu.only({InputType::MouseDown});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(std::make_pair(downs[0].x, downs[0].y), std::make_pair(10, 15));
    EXPECT_EQ(std::make_pair(downs[1].x, downs[1].y), std::make_pair(250, 130));
    EXPECT_EQ(frame.count(InputType::MouseDown), 1);
    EXPECT_EQ(frame.count(InputType::MouseUp), 0);

    // waitEvents returns after its time when nothing happens.
    const auto start = std::chrono::steady_clock::now();
    popup->waitEvents(100);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));

    // Closed: the pointer is free again and the window gone.
    popup.reset();
    ASSERT_TRUE(host.waitGone(popupId));
    drive(pumping({window.get()}), {"click", "1"});
    ASSERT_TRUE(pumpUntil(pumping({window.get()}), [&] { return frame.count(InputType::MouseUp) == 1; }));
    EXPECT_EQ(menu.count(InputType::MouseDown), 2);
}

TEST_F(X11WindowTest, PopupStaysOnTheScreen) {
    const uint32_t parent = host.createParent(900, 700, 100, 60);
    Probe frame(100, 60), menu(200, 300);
    auto window = createChildWindow(parent, 100, 60, frame);
    ASSERT_NE(window, nullptr);
    auto popup = createPopupWindow(*window, 0, 60, 200, 300, menu);
    ASSERT_NE(popup, nullptr);
    const auto [x, y] = host.rootPosition(static_cast<uint32_t>(popup->nativeHandle()));
    const auto [screenWidth, screenHeight] = host.screenSize();
    EXPECT_EQ(x, screenWidth - 200);
    EXPECT_EQ(y, screenHeight - 300);
}

// Open, close, reopen: nothing may pile up, neither in the process (memory,
// descriptors) nor on the server (windows, connections).
TEST_F(X11WindowTest, OpenCloseHundredTimesLeavesNothingBehind) {
    const uint32_t parent = host.createParent(0, 0, 300, 200);
    auto cycle = [&](std::set<uint32_t>* ids) {
        Probe probe(200, 100);
        auto window = createChildWindow(parent, 200, 100, probe);
        ASSERT_NE(window, nullptr);
        probe.fill(patternA);
        window->present(probe.image(), 0, 0, 200, 100);
        Probe menu(50, 50);
        auto popup = createPopupWindow(*window, 10, 10, 50, 50, menu);
        ASSERT_NE(popup, nullptr);
        popup->present(menu.image(), 0, 0, 50, 50);
        popup->pumpEvents();
        window->pumpEvents();
        if (ids) {
            ids->insert(static_cast<uint32_t>(window->nativeHandle()));
            ids->insert(static_cast<uint32_t>(popup->nativeHandle()));
        }
    };
    for (int i = 0; i < 10; ++i)
        cycle(nullptr);
    host.sync();
    const ProcessUsage before = processUsage();
    const int clientsBefore = host.clientCount();
    std::set<uint32_t> ids;
    for (int i = 0; i < 100; ++i)
        cycle(&ids);
    host.sync();
    const ProcessUsage after = processUsage();

    EXPECT_EQ(after.descriptors, before.descriptors);
#ifndef __SANITIZE_ADDRESS__  // its quarantine grows by design; it finds leaks itself
    EXPECT_LT(after.residentKiB - before.residentKiB, 256) << before.residentKiB << " KiB before";
#endif
    EXPECT_TRUE(host.waitClientCount(clientsBefore)) << host.clientCount() << " vs "
                                                     << clientsBefore;
    EXPECT_EQ(host.childCount(parent), 0);
    for (uint32_t id : ids)
        EXPECT_TRUE(host.waitGone(id)) << id;
}

}  // namespace
