// Starting and shutting down GDI+. It is started by the first holder and
// shut down after the last one lets go: the editor base holds it from the
// plug-in instance's construction to its destruction, and every image
// holds it while it exists, so GDI+ runs from the first instance to the
// last and is shut down before the host unloads the DLL. Nothing here runs
// from DllMain, where GDI+ must not be started or shut down.
#include <windows.h>

#include <gdiplus.h>

#include <mutex>

#include "toolkit/draw/Backend.h"

namespace drawing {

namespace {

std::mutex libraryLock;
int holders = 0;
ULONG_PTR token = 0;
bool started = false;

}  // namespace

void holdLibrary() {
    std::lock_guard<std::mutex> lock(libraryLock);
    if (holders++ == 0) {
        Gdiplus::GdiplusStartupInput input;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
}

void releaseLibrary() {
    std::lock_guard<std::mutex> lock(libraryLock);
    if (holders <= 0) return;
    if (--holders == 0 && started) {
        Gdiplus::GdiplusShutdown(token);
        started = false;
        token = 0;
    }
}

}  // namespace drawing
