// How the toolkit gets its windows: from the platform's back end, unless a
// factory is installed (the offscreen tests install one).
#pragma once

#include <memory>

#include "toolkit/platform/PlatformWindow.h"

class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    virtual std::unique_ptr<PlatformWindow> createChild(intptr_t parent, int width, int height,
                                                        WindowClient& client) = 0;
    virtual std::unique_ptr<PlatformWindow> createPopup(PlatformWindow& owner, int x, int y,
                                                        int width, int height,
                                                        WindowClient& client) = 0;
};

// Installs a factory for all later windows of the process; null restores
// the platform's. The caller keeps ownership.
void setWindowFactory(WindowFactory* factory);

std::unique_ptr<PlatformWindow> openChildWindow(intptr_t parent, int width, int height,
                                                WindowClient& client);
std::unique_ptr<PlatformWindow> openPopupWindow(PlatformWindow& owner, int x, int y, int width,
                                                int height, WindowClient& client);
