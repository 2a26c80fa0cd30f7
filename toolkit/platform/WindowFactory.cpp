/*
 * Sends window creation to an installed factory when one is set, otherwise to the platform back
 * end's createChildWindow and createPopupWindow.
 */
#include "toolkit/platform/WindowFactory.h"

namespace {
// Not owned; it must stay valid until it is reset to null.
WindowFactory* installed = nullptr;
}

void setWindowFactory(WindowFactory* factory) { installed = factory; }

std::unique_ptr<PlatformWindow> openChildWindow(intptr_t parent, int width, int height,
                                                WindowClient& client) {
    if (installed) return installed->createChild(parent, width, height, client);
    return createChildWindow(parent, width, height, client);
}

std::unique_ptr<PlatformWindow> openPopupWindow(PlatformWindow& owner, int x, int y, int width,
                                                int height, WindowClient& client) {
    if (installed) return installed->createPopup(owner, x, y, width, height, client);
    return createPopupWindow(owner, x, y, width, height, client);
}
