// The one seam between the toolkit and a window system. The toolkit draws
// every frame into a pixel image of its own; a back end shows regions of
// that image in a native window and turns native input into InputEvents.
// One back-end file per platform implements the two factory functions.
//
// Threads: a window and its client are used only on the thread that
// created them (the host's user-interface thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/platform/InputEvent.h"

// Premultiplied 32-bit ARGB in native byte order, rows `stride` pixels apart.
struct PixelImage {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;
};

// What a window asks of whoever owns it (the frame, or an open menu).
class WindowClient {
public:
    virtual ~WindowClient() = default;
    virtual void handleInput(const InputEvent& event) = 0;
    // A region needs to be shown again (the back end calls present for it).
    virtual void handleExpose(int x, int y, int width, int height) = 0;
    // The native window went away under us (for example the host destroyed
    // its own window first); the client must not use the window after this.
    virtual void handleDestroyed() = 0;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // Copies a region of the image (same coordinates as the window) to the screen.
    virtual void present(const PixelImage& image, int x, int y, int width, int height) = 0;
    // Delivers every pending event to the client without blocking.
    virtual void pumpEvents() = 0;
    // Waits up to timeoutMs for an event, then delivers what is pending;
    // used by the loops of modal pop-ups.
    virtual void waitEvents(int timeoutMs) = 0;
    // The native handle (an X11 window id, an HWND), e.g. to own a dialog.
    virtual intptr_t nativeHandle() const = 0;
    // False once the native window is gone.
    virtual bool alive() const = 0;
    // Takes the keyboard from whichever window has it (a host's window owns
    // it and need not forward keys to a plug-in) and later gives it back to
    // that window, if the focus is still ours then.
    virtual void takeKeyboardFocus() {}
    virtual void releaseKeyboardFocus() {}
    // The system clipboard's text as UTF-8, for edit boxes; empty when it
    // holds none or the back end has no clipboard.
    virtual std::string clipboardText() { return std::string(); }
    // Puts UTF-8 text on the clipboard; false where there is none.
    virtual bool setClipboardText(const std::string&) { return false; }
};

// A child window of the host's window `parent`. Null if the window system
// cannot be reached or `parent` is not a window.
std::unique_ptr<PlatformWindow> createChildWindow(intptr_t parent, int width, int height,
                                                  WindowClient& client);

// A pop-up above everything (a menu), placed at (x, y) of `owner`'s
// coordinates, holding the pointer while it is open.
std::unique_ptr<PlatformWindow> createPopupWindow(PlatformWindow& owner, int x, int y, int width,
                                                  int height, WindowClient& client);
