// The window back end of a platform without one yet: no window can be
// made, so frames only draw into their images and menus never pop up.
#include "toolkit/platform/PlatformWindow.h"

std::unique_ptr<PlatformWindow> createChildWindow(intptr_t, int, int, WindowClient&) {
    return nullptr;
}

std::unique_ptr<PlatformWindow> createPopupWindow(PlatformWindow&, int, int, int, int,
                                                  WindowClient&) {
    return nullptr;
}
