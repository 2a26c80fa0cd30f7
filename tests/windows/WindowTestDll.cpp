// A small DLL with the toolkit in it, for the test that loads it twice under
// different names: each copy registers its own window class.
#include <windows.h>

#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

extern "C" __declspec(dllexport) void* openTestFrame(HWND parent) {
    auto* frame = new CFrame(CRect(0, 0, 100, 60), parent, nullptr);
    auto* strip = new CBitmap("X11TestKnob");
    frame->addView(new CAnimKnob(CRect(10, 10, 42, 42), nullptr, 1, 11, 32, strip));
    strip->forget();
    frame->idle();
    return frame;
}

extern "C" __declspec(dllexport) HWND testFrameWindow(void* frame) {
    PlatformWindow* window = static_cast<CFrame*>(frame)->getPlatformWindow();
    return window ? reinterpret_cast<HWND>(window->nativeHandle()) : nullptr;
}

extern "C" __declspec(dllexport) void closeTestFrame(void* frame) {
    static_cast<CFrame*>(frame)->forget();
}
