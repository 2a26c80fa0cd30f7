// The Win32 back end: the frame as a child of the host's window, pop-ups as
// top-level windows that hold the mouse while they are open.
//
// Messages reach our windows through whatever loop runs on the host's
// user-interface thread; each input message is handed to the client at
// once, and what it changed is drawn before the handler returns. Only the
// loops of our own pop-ups read the thread's queue themselves.
//
// Threads: every window is used only on the thread that created it.
#include "toolkit/platform/PlatformWindow.h"
#include "toolkit/platform/Win32Keys.h"
#include "toolkit/platform/Win32WindowClass.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

void hookWheel();
void unhookWheel();

class Win32Window final : public PlatformWindow {
public:
    Win32Window(bool popup, int width, int height, WindowClient& client)
        : popup(popup), width(width), height(height), client(client) {
        if (!popup) hookWheel();
    }

    ~Win32Window() override {
        if (!popup) unhookWheel();
        if (!hwnd || !live) return;
        // No message of the closing window reaches this object any more.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (GetCapture() == hwnd) ReleaseCapture();
        DestroyWindow(hwnd);
    }

    void present(const PixelImage& image, int x, int y, int w, int h) override;
    void pumpEvents() override {
        // The host's loop delivers a child window's messages; a pop-up's
        // loop takes them from the queue itself.
        if (popup) drainQueue();
    }
    void waitEvents(int timeoutMs) override {
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(std::max(timeoutMs, 0)), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        drainQueue();
    }
    intptr_t nativeHandle() const override { return reinterpret_cast<intptr_t>(hwnd); }
    bool alive() const override { return live && hwnd && IsWindow(hwnd); }
    std::string clipboardText() override;
    bool setClipboardText(const std::string& utf8) override;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd = nullptr;

private:
    const bool popup;
    const int width, height;
    WindowClient& client;
    bool live = true;
    HDC paintDc = nullptr;  // while WM_PAINT is being handled
    Win32CharDecoder characters;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands an event to the client; false if this window was closed meanwhile.
    bool deliver(const InputEvent& event);
    void drainQueue();
    void markDestroyed() {
        if (!live) return;
        live = false;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        client.handleDestroyed();
    }
};

// Windows sends the wheel to the focused window, which is the host's until
// the user clicks into the editor. A mouse hook on the thread of the
// editor's windows hands it to our window under the pointer instead.
struct WheelHook {
    HHOOK hook = nullptr;
    int windows = 0;
};
thread_local WheelHook wheelHook;

LRESULT CALLBACK wheelHookProcedure(int code, WPARAM message, LPARAM lParam) {
    if (code == HC_ACTION && (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL)) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
        const HWND under = WindowFromPoint(info->MOUSEHOOKSTRUCT::pt);
        if (under && under != GetFocus() &&
            GetWindowLongPtrW(under, GWLP_WNDPROC) ==
                reinterpret_cast<LONG_PTR>(&Win32Window::procedure) &&
            (GetWindowLongW(under, GWL_STYLE) & WS_CHILD)) {
            SendMessageW(under, UINT(message), MAKEWPARAM(0, HIWORD(info->mouseData)),
                         MAKELPARAM(info->MOUSEHOOKSTRUCT::pt.x, info->MOUSEHOOKSTRUCT::pt.y));
            return 1;  // handled: the focused window does not see it
        }
    }
    return CallNextHookEx(nullptr, code, message, lParam);
}

void hookWheel() {
    if (wheelHook.windows++ == 0)
        wheelHook.hook = SetWindowsHookExW(WH_MOUSE, wheelHookProcedure, nullptr,
                                           GetCurrentThreadId());
}

void unhookWheel() {
    if (wheelHook.windows > 0 && --wheelHook.windows == 0 && wheelHook.hook) {
        UnhookWindowsHookEx(wheelHook.hook);
        wheelHook.hook = nullptr;
    }
}

int currentModifiers(bool forCharacter) {
    return win32Modifiers(GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                          GetKeyState(VK_MENU) < 0, forCharacter);
}

bool stillOurs(HWND hwnd, const Win32Window* window) {
    return IsWindow(hwnd) &&
           GetWindowLongPtrW(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(window);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* window = static_cast<Win32Window*>(created->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->handle(message, wParam, lParam);
}

bool Win32Window::deliver(const InputEvent& event) {
    const HWND self = hwnd;
    client.handleInput(event);  // may close the editor, and with it this window
    if (!stillOurs(self, this)) return false;
    // Draws what the input changed now rather than at the host's next idle.
    if (!popup) client.handleExpose(0, 0, 0, 0);
    return stillOurs(self, this);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    InputEvent event;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // every pixel is ours to draw: no flicker through a cleared background
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HWND self = hwnd;
        if (!BeginPaint(hwnd, &paint)) return 0;
        paintDc = paint.hdc;
        const RECT& r = paint.rcPaint;
        client.handleExpose(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
        if (stillOurs(self, this)) paintDc = nullptr;
        EndPaint(self, &paint);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // A click in a menu must not take the activation from the host.
        if (popup) return MA_NOACTIVATE;
        break;
    case WM_GETDLGCODE:
        // Arrows, Tab, Return and Escape come to us in a host's dialog too.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
        const bool down = message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN ||
                          message == WM_RBUTTONDOWN;
        if (down && !popup) {
            // Keys follow the click; a drag that leaves the window follows the mouse.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            SetCapture(hwnd);
        }
        event.type = down ? InputType::MouseDown : InputType::MouseUp;
        event.button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) ? kButtonLeft
                       : (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) ? kButtonMiddle
                                                                                 : kButtonRight;
        event.x = GET_X_LPARAM(lParam);
        event.y = GET_Y_LPARAM(lParam);
        event.modifiers = currentModifiers(false);
        const HWND self = hwnd;
        const bool lastUp = !down && !(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON));
        if (deliver(event) && lastUp && !popup && GetCapture() == self) ReleaseCapture();
        return 0;
    }
    case WM_MOUSEMOVE:
        event.type = InputType::MouseMove;
        event.x = GET_X_LPARAM(lParam);
        event.y = GET_Y_LPARAM(lParam);
        event.modifiers = currentModifiers(false);
        deliver(event);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        // Windows sends the wheel to the focused window, with the pointer in
        // screen coordinates: it goes to the view under the pointer, and to
        // the host when the pointer is not over us.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &p);
        if (!popup && (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)) break;
        const float notches = float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA);
        event.type = InputType::Wheel;
        event.x = int(p.x);
        event.y = int(p.y);
        event.modifiers = currentModifiers(false);
        if (message == WM_MOUSEWHEEL)
            event.wheelY = notches;
        else
            event.wheelX = notches;
        deliver(event);
        return 0;
    }
    case WM_KEYDOWN: {
        const int modifiers = currentModifiers(false);
        if (!win32TranslateVirtualKey(unsigned(wParam), modifiers, event.key, event.character))
            break;  // a character follows as WM_CHAR
        event.type = InputType::KeyDown;
        event.modifiers = modifiers;
        deliver(event);
        return 0;
    }
    case WM_CHAR:
        if (!characters.feed(uint16_t(wParam), event.character)) return 0;
        event.type = InputType::KeyDown;
        event.modifiers = currentModifiers(true);
        deliver(event);
        return 0;
    case WM_KILLFOCUS:
        if (!popup) {
            event.type = InputType::FocusLost;
            deliver(event);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // A menu that lost the mouse to someone else closes, as it would on
        // a click elsewhere.
        if (popup && reinterpret_cast<HWND>(lParam) != hwnd) {
            event.type = InputType::FocusLost;
            deliver(event);
        }
        return 0;
    case WM_DESTROY:
        // The host destroyed its window, and ours with it, before closing us.
        markDestroyed();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Window::drainQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The application is ending: leave the quit to its own loop and
            // close the menu.
            PostQuitMessage(int(msg.wParam));
            InputEvent lost;
            lost.type = InputType::FocusLost;
            client.handleInput(lost);
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Window::present(const PixelImage& image, int x, int y, int w, int h) {
    if (!alive() || !image.pixels) return;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min({x + w, image.width, width});
    const int bottom = std::min({y + h, image.height, height});
    if (right <= left || bottom <= top) return;
    const int rows = bottom - top;
    // The region's rows as a top-down image of its own, whole stride wide:
    // the image's 0xAARRGGBB words are what a 32-bit DIB holds.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.stride;
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = paintDc ? paintDc : GetDC(hwnd);
    if (!dc) return;
    SetDIBitsToDevice(dc, left, top, DWORD(right - left), DWORD(rows), left, 0, 0, UINT(rows),
                      image.pixels + size_t(top) * size_t(image.stride), &info, DIB_RGB_COLORS);
    if (!paintDc) ReleaseDC(hwnd, dc);
}

// The clipboard holds UTF-16 text; another program may hold it open for a
// moment, so opening it is tried a few times.
bool openClipboard(HWND hwnd) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (OpenClipboard(hwnd)) return true;
        Sleep(10);
    }
    return false;
}

std::string Win32Window::clipboardText() {
    std::string result;
    if (!alive() || !IsClipboardFormatAvailable(CF_UNICODETEXT) || !openClipboard(hwnd))
        return result;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Bounded by the memory's size: the text need not end in a zero.
            const size_t units = GlobalSize(data) / sizeof(wchar_t);
            const int length = int(std::min(wcsnlen(text, units), size_t(1) << 20));
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
            if (bytes > 0) {
                result.resize(size_t(bytes));
                WideCharToMultiByte(CP_UTF8, 0, text, length, &result[0], bytes, nullptr, nullptr);
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

bool Win32Window::setClipboardText(const std::string& utf8) {
    if (!alive()) return false;
    const int units = utf8.empty() ? 0
                                   : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()),
                                                         nullptr, 0);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (size_t(units) + 1) * sizeof(wchar_t));
    if (!memory) return false;
    auto* text = static_cast<wchar_t*>(GlobalLock(memory));
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text, units);
    text[units] = 0;
    GlobalUnlock(memory);
    bool ok = false;
    if (openClipboard(hwnd)) {
        // The clipboard owns the memory once it has taken it.
        ok = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    if (!ok) GlobalFree(memory);
    return ok;
}

}  // namespace

std::unique_ptr<PlatformWindow> createChildWindow(intptr_t parent, int width, int height,
                                                  WindowClient& client) {
    const HWND parentWindow = reinterpret_cast<HWND>(parent);
    if (!parent || !IsWindow(parentWindow) || width <= 0 || height <= 0 || width > 0x7fff ||
        height > 0x7fff)
        return nullptr;
    const wchar_t* className = win32WindowClass(&Win32Window::procedure);
    if (!className) return nullptr;
    auto window = std::make_unique<Win32Window>(false, width, height, client);
    const HWND hwnd = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                      0, 0, width, height, parentWindow, nullptr,
                                      win32ThisModule(), window.get());
    if (!hwnd) return nullptr;
    return window;
}

std::unique_ptr<PlatformWindow> createPopupWindow(PlatformWindow& owner, int x, int y, int width,
                                                  int height, WindowClient& client) {
    auto* ownerWindow = dynamic_cast<Win32Window*>(&owner);
    if (!ownerWindow || !ownerWindow->alive() || width <= 0 || height <= 0 || width > 0x7fff ||
        height > 0x7fff)
        return nullptr;
    const wchar_t* className = win32WindowClass(&Win32Window::procedure);
    if (!className) return nullptr;
    POINT place{x, y};
    ClientToScreen(ownerWindow->hwnd, &place);
    // Kept on the screen the menu opens on, as menus are.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromPoint(place, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        place.x = std::max(area.left, std::min(place.x, LONG(area.right - width)));
        place.y = std::max(area.top, std::min(place.y, LONG(area.bottom - height)));
    }
    auto window = std::make_unique<Win32Window>(true, width, height, client);
    // Owned by the host's top-level window: above it, and gone with it.
    const HWND hwnd = CreateWindowExW(
        WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, className, L"", WS_POPUP, place.x,
        place.y, width, height, GetAncestor(ownerWindow->hwnd, GA_ROOT), nullptr,
        win32ThisModule(), window.get());
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // Every click comes here, also one outside that dismisses the menu.
    SetCapture(hwnd);
    return window;
}
