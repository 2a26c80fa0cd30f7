// A top-level window of the test hosts, sized so that its client area is
// width x height, for a plug-in's or the toolkit's child window to sit in.
#pragma once

#include <windows.h>

inline HWND createHostWindow(const wchar_t* title, int x, int y, int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW c{};
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        c.lpszClassName = L"PelqaTestHost";
        RegisterClassW(&c);
        registered = true;
    }
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowW(L"PelqaTestHost", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(hwnd);
    return hwnd;
}
