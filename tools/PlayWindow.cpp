/*
 * Implements PlayWindow on XCB. open connects to the display, creates a fixed-size top-level
 * window with its names, class, size hints and close protocol, and hands the connection to an
 * XcbPlayWindow that owns it from then on. pump drains waiting events until a close request or the
 * window's destruction turns it false for good. The destructor destroys the window and closes the
 * connection.
 */
#include "tools/PlayWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tool {
namespace {

// Asks the server for an atom by name and waits for the reply; XCB_ATOM_NONE when there is no
// reply. XCB allocates the reply, so it is freed here.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

class XcbPlayWindow : public PlayWindow {
public:
    XcbPlayWindow(xcb_connection_t* c, xcb_window_t w, xcb_atom_t close)
        : c(c), window(w), closeAtom(close) {}
    ~XcbPlayWindow() override {
        xcb_destroy_window(c, window);
        xcb_flush(c);
        xcb_disconnect(c);
    }
    intptr_t handle() const override { return intptr_t(window); }
    void show() override {
        xcb_map_window(c, window);
        xcb_flush(c);
    }
    bool pump() override {
        if (xcb_connection_has_error(c)) return false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit marks an event sent by another client, as the window manager sends the
            // close request, so it is masked off before comparing.
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->data.data32[0] == closeAtom) open = false;
            } else if (type == XCB_DESTROY_NOTIFY) {
                open = false;
            }
            std::free(e);
        }
        return open;
    }

private:
    xcb_connection_t* c;
    xcb_window_t window;
    xcb_atom_t closeAtom;
    bool open = true;
};

}  // namespace

std::unique_ptr<PlayWindow> PlayWindow::open(int width, int height, const std::string& title,
                                             std::string& why) {
    const char* display = std::getenv("DISPLAY");
    // Checked first because xcb_connect with a null name connects to $DISPLAY.
    if (!display || !display[0]) {
        why = "no display";
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        why = std::string("cannot open the display ") + display;
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_NAME"),
                        atom(c, "UTF8_STRING"), 8, uint32_t(title.size()), title.data());
    // WM_CLASS holds the instance name, then the class name, each ending in a null byte; sizeof
    // counts the last one.
    const char kClass[] = "pelqa\0PELQA";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof kClass, kClass);
    // A fixed size: the editor does not stretch.
    uint32_t hints[18] = {};
    hints[0] = (1u << 4) | (1u << 5);  // program minimum and maximum size
    // In the WM_SIZE_HINTS record, words 5 and 6 are the minimum width and height and 7 and 8 the
    // maximum; equal values fix the size.
    hints[5] = hints[7] = uint32_t(width);
    hints[6] = hints[8] = uint32_t(height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes the window manager send a close request as a
    // client message, which pump reads as closed.
    const xcb_atom_t close = atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM,
                        32, 1, &close);
    xcb_flush(c);
    return std::make_unique<XcbPlayWindow>(c, window, close);
}

}  // namespace tool
