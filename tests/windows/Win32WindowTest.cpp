// The toolkit's frame in a real Win32 window (under wine, on a virtual
// display): a child of a host's window that shows the frame's pixels, a
// knob dragged out of the window and turned with the wheel, keys typed into
// the name field, a menu chosen from in its own top-level pop-up, several
// frames at once, and a host that destroys its window before the frame.
// Needs a display: the Windows stage runs it under Xvfb.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/windows/HostWindow.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/COptionMenu.h"
#include "toolkit/CTextEdit.h"

namespace {

constexpr int kWidth = 200, kHeight = 120;
constexpr int kKnobTag = 7, kMenuTag = 105, kNameTag = 102;

// Plays both the editor (begin and end of edits) and the listener.
class Recorder : public CControlListener, public VSTGUIEditorInterface {
public:
    void valueChanged(CControl* control) override {
        changes.push_back({control->getTag(), control->getValue()});
        if (auto* edit = dynamic_cast<CTextEdit*>(control)) texts.push_back(edit->getText());
    }
    void beginEdit(int32_t) override { ++begun; }
    void endEdit(int32_t) override { ++ended; }
    int32_t getKnobMode() const override { return kLinearMode; }
    CFrame* getFrame() const override { return nullptr; }

    std::vector<std::pair<int32_t, float>> changes;
    std::vector<std::string> texts;
    int begun = 0, ended = 0;
};

// Handles every message of the thread for a while, and the frames' idle.
void pumpFor(int ms, const std::function<void()>& idle = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (idle) idle();
        Sleep(5);
    }
}

bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& idle = nullptr,
               int timeoutMs = 4000) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done()) return true;
        pumpFor(20, idle);
    }
    return done();
}

HWND createHostWindow(int x, int y) {
    return ::createHostWindow(L"Host", x, y, kWidth, kHeight);
}

// Real input, as a user's: the pointer moves to a point of a window's
// client area, buttons and the wheel through SendInput.
void moveTo(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = LONG((p.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) /
                    (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = LONG((p.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) /
                    (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void mouse(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof in);
}

void key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

// A frame with a knob (10, 10)–(42, 42), a menu (60, 10)–(76, 26) and a
// name field (80, 60)–(180, 76), in a host window of its own.
struct TestFrame {
    TestFrame(int x, int y) {
        parent = createHostWindow(x, y);
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), parent, &recorder);
        auto* strip = new CBitmap("X11TestKnob");
        knob = new CAnimKnob(CRect(10, 10, 42, 42), &recorder, kKnobTag, 11, 32, strip);
        strip->forget();
        knob->setValue(0.5f);
        knob->setZoomFactor(20);
        frame->addView(knob);
        menu = new COptionMenu(CRect(60, 10, 76, 26), &recorder, kMenuTag);
        for (int i = 0; i < 104; ++i) menu->addEntry(("Entry " + std::to_string(i)).c_str());
        menu->setNbItemsPerColumn(26);
        frame->addView(menu);
        name = new CTextEdit(CRect(80, 60, 180, 76), &recorder, kNameTag, "Old");
        frame->addView(name);
        frame->idle();
        child = frame->getPlatformWindow()
                    ? reinterpret_cast<HWND>(frame->getPlatformWindow()->nativeHandle())
                    : nullptr;
        pumpFor(100, idle());
    }
    ~TestFrame() {
        if (frame) frame->forget();
        if (IsWindow(parent)) DestroyWindow(parent);
    }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;

    std::function<void()> idle() {
        return [this] {
            if (frame) frame->idle();
        };
    }
    // Left click through the window's messages.
    void post(UINT message, WPARAM w, LPARAM l) { PostMessageW(child, message, w, l); }
    void click(int x, int y) {
        post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pumpFor(50, idle());
    }

    Recorder recorder;
    HWND parent = nullptr, child = nullptr;
    CFrame* frame = nullptr;
    CAnimKnob* knob = nullptr;
    COptionMenu* menu = nullptr;
    CTextEdit* name = nullptr;
};

uint32_t screenPixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

TEST(Win32Window, ChildOfTheHostsWindowShowsTheFramesPixels) {
    TestFrame t(0, 0);
    ASSERT_NE(t.child, nullptr);
    EXPECT_EQ(GetParent(t.child), t.parent);
    EXPECT_TRUE(GetWindowLongW(t.child, GWL_STYLE) & WS_CHILD);
    RECT r;
    GetClientRect(t.child, &r);
    EXPECT_EQ(r.right, kWidth);
    EXPECT_EQ(r.bottom, kHeight);
    // A window covered and uncovered again shows the same pixels.
    InvalidateRect(t.child, nullptr, FALSE);
    pumpFor(100, t.idle());
    const PixelImage image = t.frame->getImage();
    int wrong = 0;
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7)
            wrong += screenPixel(t.child, x, y) !=
                     (image.pixels[size_t(y) * size_t(image.stride) + size_t(x)] & 0xffffff);
    EXPECT_EQ(wrong, 0);
    // The knob's picture for 0.5: floor(0.5 × 10) = 5.
    EXPECT_EQ(screenPixel(t.child, 26, 26), uint32_t(5 * 25) << 16 | uint32_t(250 - 5 * 25) << 8 | 128);
}

TEST(Win32Window, KnobDragLeavesTheWindowAndTheWheelTurnsTheViewUnderThePointer) {
    TestFrame t(300, 300);  // room above for the pointer
    // Down on the knob, up 60 pixels (past the window's top), then released
    // outside: the capture keeps the drag going.
    moveTo(t.child, 26, 26);
    pumpFor(50, t.idle());
    mouse(MOUSEEVENTF_LEFTDOWN);
    pumpFor(50, t.idle());
    for (int step = 1; step <= 6; ++step) {
        moveTo(t.child, 26, 26 - 10 * step);
        pumpFor(30, t.idle());
    }
    mouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(pumpUntil([&] { return t.recorder.ended == 1; }, t.idle()));
    EXPECT_NEAR(t.knob->getValue(), 0.8f, 1e-4f);  // 60/200 of the range up
    EXPECT_EQ(t.recorder.begun, 1);
    EXPECT_EQ(GetCapture(), nullptr);

    // The wheel over the knob; the child has the focus from the click.
    moveTo(t.child, 26, 26);
    pumpFor(50, t.idle());
    mouse(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    EXPECT_TRUE(pumpUntil([&] { return std::fabs(t.knob->getValue() - 0.7f) < 1e-4f; }, t.idle()));
    // The host's window has the focus: the wheel still reaches the view
    // under the pointer.
    SetFocus(t.parent);
    pumpFor(50, t.idle());
    ASSERT_EQ(GetFocus(), t.parent);
    mouse(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    EXPECT_TRUE(pumpUntil([&] { return std::fabs(t.knob->getValue() - 0.6f) < 1e-4f; }, t.idle()));
    SetFocus(t.child);
    // Over the name field the knob does not turn.
    moveTo(t.child, 120, 68);
    pumpFor(50, t.idle());
    mouse(MOUSEEVENTF_WHEEL, DWORD(WHEEL_DELTA));
    pumpFor(200, t.idle());
    EXPECT_NEAR(t.knob->getValue(), 0.6f, 1e-4f);
    // The screen follows: the picture floor(value × 10).
    const uint32_t picture = uint32_t(std::floor(t.knob->getValue() * 10));
    EXPECT_EQ(screenPixel(t.child, 26, 26), picture * 25 << 16 | (250 - picture * 25) << 8 | 128);
}

TEST(Win32Window, KeysEditTheNameField) {
    TestFrame t(0, 0);
    t.click(120, 68);  // opens the box with all selected
    ASSERT_TRUE(t.name->isEditing());
    for (wchar_t c : std::wstring(L"Bass 2\u00e9")) t.post(WM_CHAR, c, 0);
    // A character outside the basic plane comes as two halves.
    t.post(WM_CHAR, 0xD83C, 0);
    t.post(WM_CHAR, 0xDFB9, 0);
    for (WPARAM vk : {VK_BACK, VK_BACK, VK_BACK, VK_HOME, VK_DELETE, VK_END, VK_LEFT})
        t.post(WM_KEYDOWN, vk, 0);
    t.post(WM_CHAR, '3', 0);
    t.post(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(pumpUntil([&] { return !t.recorder.texts.empty(); }, t.idle()));
    EXPECT_EQ(t.recorder.texts.back(), "ass3 ");

    // Real key presses: Ctrl+A selects all, typing replaces it, Escape
    // leaves the box and keeps the old text.
    t.click(120, 68);
    SetFocus(t.child);
    key(VK_END, false), key(VK_END, true);
    key(VK_CONTROL, false), key('A', false), key('A', true), key(VK_CONTROL, true);
    key('X', false), key('X', true);
    ASSERT_TRUE(pumpUntil([&] { return t.name->getEditText() == "x"; }, t.idle()));
    key(VK_ESCAPE, false), key(VK_ESCAPE, true);
    ASSERT_TRUE(pumpUntil([&] { return !t.name->isEditing(); }, t.idle()));
    EXPECT_EQ(std::string(t.name->getText()), "ass3 ");
    EXPECT_EQ(t.recorder.begun, t.recorder.ended);
}

std::wstring clipboard() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void setClipboard(const std::wstring& text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    wcscpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str());
    GlobalUnlock(memory);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

TEST(Win32Window, NameFieldCopiesAndPastesThroughTheSystemClipboard) {
    TestFrame t(0, 0);
    setClipboard(L"Pad \u00e9\r\nsecond line");
    t.click(120, 68);  // "Old", all selected
    SetFocus(t.child);
    key(VK_CONTROL, false), key('V', false), key('V', true), key(VK_CONTROL, true);
    ASSERT_TRUE(pumpUntil([&] { return t.name->getEditText() == "Pad \u00e9"; }, t.idle()));
    key(VK_SHIFT, false), key(VK_LEFT, false), key(VK_LEFT, true), key(VK_SHIFT, true);
    key(VK_CONTROL, false), key('X', false), key('X', true), key(VK_CONTROL, true);
    ASSERT_TRUE(pumpUntil([&] { return t.name->getEditText() == "Pad "; }, t.idle()));
    EXPECT_EQ(clipboard(), L"\u00e9");
    key(VK_RETURN, false), key(VK_RETURN, true);
    ASSERT_TRUE(pumpUntil([&] { return !t.name->isEditing(); }, t.idle()));
    EXPECT_EQ(std::string(t.name->getText()), "Pad ");
}

// The top-level pop-up window of this thread, if one is open.
HWND findPopup() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP) && IsWindowVisible(hwnd)) {
                reinterpret_cast<Search*>(data)->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What a test does while the menu's own loop runs: a timer fires inside it.
std::function<void(HWND)> duringMenu;
void CALLBACK menuTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = findPopup();
    if (!popup || !duringMenu) return;
    KillTimer(nullptr, id);
    auto action = duringMenu;
    duringMenu = nullptr;
    action(popup);
}

TEST(Win32Window, MenuPopsUpAsATopLevelWindowAndReportsTheChoice) {
    TestFrame t(0, 0);
    RECT popupRect{};
    HWND popupParent = reinterpret_cast<HWND>(1);
    t.recorder.changes.clear();
    duringMenu = [&](HWND popup) {
        GetWindowRect(popup, &popupRect);
        popupParent = GetAncestor(popup, GA_PARENT);
        // Entry 30: second column, fifth row.
        const CRect entry = t.menu->getEntryRect(30);
        const LPARAM at = MAKELPARAM(entry.left + 4, entry.top + 4);
        PostMessageW(popup, WM_MOUSEMOVE, 0, at);
        PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(popup, WM_LBUTTONUP, 0, at);
    };
    SetTimer(nullptr, 0, 50, menuTimer);
    t.click(68, 18);
    ASSERT_TRUE(pumpUntil([&] { return !t.recorder.changes.empty(); }, t.idle()));
    EXPECT_EQ(t.recorder.changes.back(), std::make_pair(kMenuTag, 30.0f));
    EXPECT_EQ(popupParent, GetDesktopWindow());
    // Below the menu, taller than the host's window: four columns of 26.
    POINT corner{60, 26};
    ClientToScreen(t.child, &corner);
    EXPECT_EQ(popupRect.left, corner.x);
    EXPECT_EQ(popupRect.top, corner.y);
    EXPECT_GT(popupRect.bottom - popupRect.top, kHeight);
    EXPECT_EQ(findPopup(), nullptr);

    // Escape, and a click outside, dismiss it without a choice.
    for (int way = 0; way < 2; ++way) {
        duringMenu = [&, way](HWND popup) {
            if (way == 0)
                PostMessageW(t.child, WM_KEYDOWN, VK_ESCAPE, 0);
            else
                PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-20, -20));
        };
        SetTimer(nullptr, 0, 50, menuTimer);
        t.click(68, 18);
        ASSERT_TRUE(pumpUntil([&] { return t.recorder.begun == t.recorder.ended && !findPopup(); },
                              t.idle()));
        EXPECT_EQ(t.recorder.changes.size(), 1u) << way;
    }
}

TEST(Win32Window, SeveralFramesAtOnceAndAHostThatDestroysItsWindowFirst) {
    TestFrame a(0, 0), b(300, 0);
    ASSERT_NE(a.child, nullptr);
    ASSERT_NE(b.child, nullptr);
    // One class for both, this module's.
    wchar_t classA[64], classB[64];
    GetClassNameW(a.child, classA, 64);
    GetClassNameW(b.child, classB, 64);
    EXPECT_EQ(std::wstring(classA), std::wstring(classB));
    a.click(120, 68);
    EXPECT_TRUE(a.name->isEditing());
    // A click in the other frame takes the keyboard, and closes this box.
    b.click(26, 26);
    EXPECT_EQ(GetFocus(), b.child);
    EXPECT_FALSE(a.name->isEditing());
    EXPECT_EQ(a.recorder.begun, a.recorder.ended);

    // The host tears its window down before it closes the editor.
    DestroyWindow(a.parent);
    pumpFor(50, a.idle());
    EXPECT_FALSE(a.frame->isOpen());
    a.frame->idle();
    a.knob->setValue(0.1f);
    a.frame->idle();  // drawing with no window is harmless
    a.frame->forget();
    a.frame = nullptr;
    // The other one goes on.
    b.post(WM_KEYDOWN, VK_UP, 0);
    b.click(26, 26);
    EXPECT_TRUE(b.frame->isOpen());
}

// The DLL built beside this program, copied under another name.
std::wstring copyOfTestDll(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring copy = std::wstring(temp) + name;
    CopyFileW((folder + L"win32_window_test_dll.dll").c_str(), copy.c_str(), FALSE);
    return copy;
}

struct TestDll {
    explicit TestDll(const std::wstring& path) : module(LoadLibraryW(path.c_str())) {
        open = reinterpret_cast<void* (*)(HWND)>(
            reinterpret_cast<void*>(GetProcAddress(module, "openTestFrame")));
        window = reinterpret_cast<HWND (*)(void*)>(
            reinterpret_cast<void*>(GetProcAddress(module, "testFrameWindow")));
        close = reinterpret_cast<void (*)(void*)>(
            reinterpret_cast<void*>(GetProcAddress(module, "closeTestFrame")));
    }
    ~TestDll() {
        if (module) FreeLibrary(module);
    }
    bool ok() const { return module && open && window && close; }
    HMODULE module;
    void* (*open)(HWND) = nullptr;
    HWND (*window)(void*) = nullptr;
    void (*close)(void*) = nullptr;
};

std::wstring className(HWND hwnd) {
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    return name;
}

TEST(Win32Window, TwoCopiesOfADllUnderDifferentNamesKeepTheirOwnClasses) {
    const std::wstring first = copyOfTestDll(L"pelqa-window-a.dll");
    const std::wstring second = copyOfTestDll(L"pelqa-window-b.dll");
    HWND parent = createHostWindow(0, 0);
    {
        auto a = std::make_unique<TestDll>(first);
        TestDll b(second);
        ASSERT_TRUE(a->ok());
        ASSERT_TRUE(b.ok());
        ASSERT_NE(a->module, b.module);
        void* frameA = a->open(parent);
        void* frameB = b.open(parent);
        HWND windowA = a->window(frameA), windowB = b.window(frameB);
        ASSERT_NE(windowA, nullptr);
        ASSERT_NE(windowB, nullptr);
        EXPECT_NE(className(windowA), className(windowB));
        const std::wstring classA = className(windowA);
        const HINSTANCE moduleA = a->module;
        pumpFor(50);
        a->close(frameA);
        a.reset();  // unloaded: its class goes with it
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        EXPECT_FALSE(GetClassInfoExW(moduleA, classA.c_str(), &info));
        // The other copy goes on, and the first one loads and opens again.
        PostMessageW(windowB, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        PostMessageW(windowB, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        pumpFor(50);
        EXPECT_TRUE(IsWindow(windowB));
        TestDll again(first);
        ASSERT_TRUE(again.ok());
        void* frameAgain = again.open(parent);
        EXPECT_NE(again.window(frameAgain), nullptr);
        pumpFor(50);
        again.close(frameAgain);
        b.close(frameB);
    }
    DestroyWindow(parent);
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
}

TEST(Win32Window, OpeningAndClosingFiftyTimesLeavesNoObjectsBehind) {
    HWND parent = createHostWindow(0, 0);
    Recorder recorder;
    auto cycle = [&] {
        CFrame* frame = new CFrame(CRect(0, 0, kWidth, kHeight), parent, &recorder);
        auto* strip = new CBitmap("X11TestKnob");
        frame->addView(new CAnimKnob(CRect(10, 10, 42, 42), &recorder, 1, 11, 32, strip));
        strip->forget();
        pumpFor(10, [frame] { frame->idle(); });
        frame->forget();
        pumpFor(5);
    };
    for (int i = 0; i < 5; ++i) cycle();  // caches settle
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 50; ++i) cycle();
    // Wine counts none of either (both stay 0): there the windows left over are what shows.
    std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu\n", gdi,
                GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), user,
                GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi + 2);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user + 2);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    DestroyWindow(parent);
}

}  // namespace
