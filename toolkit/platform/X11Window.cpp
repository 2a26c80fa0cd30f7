// The X11 back end: the frame as a child of the host's window, pop-ups as
// override-redirect top-level windows, all through XCB.
//
// XCB rather than Xlib because a host may destroy its window before it closes
// the editor: Xlib's default error handler would then end the whole host
// process, while XCB merely hands us an error event that we drop.
//
// Each child window opens a display connection of its own, shared only with
// the pop-ups it opens. Editors of several plug-in instances in one process
// thus never see each other's events, and closing an editor disconnects,
// which makes the server free everything the editor created.
// A pop-up uses its owner's connection so that its pointer grab can take over
// the implicit grab of the click that opened it (a grab from another
// connection would be refused while the button is held).
//
// Threads: everything here runs on the host's user-interface thread, the
// thread that created the window; events are only read when the toolkit asks.
#include "toolkit/platform/PlatformWindow.h"
#include "toolkit/platform/X11Keys.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

class X11Window;

// X11 button numbers beyond the three real buttons: the wheel.
constexpr uint8_t kWheelUp = 4, kWheelDown = 5, kWheelLeft = 6, kWheelRight = 7;

// How a window's pixels are laid out in a ZPixmap image for the server.
struct PixelFormat {
    uint8_t depth = 24;
    int bitsPerPixel = 32;
    int scanlinePad = 32;
    bool msbFirst = false;  // the server's image byte order
    uint32_t redMask = 0xff0000, greenMask = 0xff00, blueMask = 0xff;

    // True when our native 0xAARRGGBB words can be sent as they are.
    bool matchesNative() const {
        const uint16_t probe = 1;
        uint8_t firstByte;
        std::memcpy(&firstByte, &probe, 1);
        const bool hostMsbFirst = firstByte == 0;
        return bitsPerPixel == 32 && msbFirst == hostMsbFirst && redMask == 0xff0000 &&
               greenMask == 0xff00 && blueMask == 0xff;
    }
};

// One display connection: the events that arrive on it go to the window
// they name.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(xcb_connection_t* c) : c(c), keyboard(c) {}
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* const c;
    X11Keyboard keyboard;
    std::map<xcb_window_t, X11Window*> windows;

    void pump();
    void wait(int timeoutMs);

private:
    void dispatch(xcb_generic_event_t* event);
    void connectionLost();
};

class X11Window final : public PlatformWindow {
public:
    X11Window(std::shared_ptr<Connection> connection, xcb_window_t window, int width,
              int height, const PixelFormat& format, bool popup, WindowClient& client)
        : connection(std::move(connection)), window(window), width(width), height(height),
          format(format), popup(popup), client(client) {
        xcb_connection_t* c = this->connection->c;
        gc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        this->connection->windows[window] = this;
    }

    ~X11Window() override {
        xcb_connection_t* c = connection->c;
        connection->windows.erase(window);
        if (!xcb_connection_has_error(c)) {
            if (popup) {
                xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
                xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            }
            xcb_free_gc(c, gc);
            if (live)
                xcb_destroy_window(c, window);
            xcb_flush(c);
        }
        // The connection (and with it whatever the server still holds for
        // us) goes when its last window does.
    }

    void present(const PixelImage& image, int x, int y, int w, int h) override;
    void pumpEvents() override {
        auto keep = connection;  // a handler may delete this window
        keep->pump();
    }
    void waitEvents(int timeoutMs) override {
        auto keep = connection;
        keep->wait(timeoutMs);
    }
    intptr_t nativeHandle() const override { return static_cast<intptr_t>(window); }
    bool alive() const override { return live; }
    void takeKeyboardFocus() override;
    void releaseKeyboardFocus() override;

    // Called by the connection; may be the last thing that touches `this`.
    void deliver(xcb_generic_event_t* event);
    void markDestroyed() {
        if (!live)
            return;
        live = false;
        client.handleDestroyed();
    }

    const std::shared_ptr<Connection> connection;
    const xcb_window_t window;

private:
    xcb_gcontext_t gc = 0;
    const int width, height;
    const PixelFormat format;
    xcb_window_t focusBefore = XCB_NONE;  // who had the keyboard before we took it
    const bool popup;
    WindowClient& client;
    bool live = true;
    std::vector<uint8_t> scratch;  // rows of the region being presented

    void convertRow(const uint32_t* src, int count, uint8_t* dst) const;
};

void Connection::pump() {
    auto keep = shared_from_this();
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        dispatch(event);
        std::free(event);
    }
    if (xcb_connection_has_error(c))
        connectionLost();
}

void Connection::wait(int timeoutMs) {
    auto keep = shared_from_this();
    xcb_flush(c);
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) {
        dispatch(event);
        std::free(event);
    } else if (!xcb_connection_has_error(c)) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, std::max(timeoutMs, 0));
    }
    pump();
}

void Connection::dispatch(xcb_generic_event_t* event) {
    if (keyboard.handleEvent(event))  // a change of the keyboard mapping
        return;
    const uint8_t type = event->response_type & 0x7f;
    xcb_window_t target = 0;
    switch (type) {
    case 0:
        // An error, for example for a window the host destroyed under us:
        // the DestroyNotify that comes with it is what we act on.
        return;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_KEY_PRESS:
        // These share their layout up to the event window.
        target = reinterpret_cast<xcb_button_press_event_t*>(event)->event;
        break;
    case XCB_FOCUS_OUT:
        target = reinterpret_cast<xcb_focus_out_event_t*>(event)->event;
        break;
    case XCB_EXPOSE:
        target = reinterpret_cast<xcb_expose_event_t*>(event)->window;
        break;
    case XCB_DESTROY_NOTIFY:
        target = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
        break;
    default:
        return;
    }
    auto it = windows.find(target);
    if (it != windows.end())
        it->second->deliver(event);
}

void Connection::connectionLost() {
    // Copy first: a client may delete its window while being told.
    std::vector<xcb_window_t> ids;
    for (const auto& entry : windows)
        ids.push_back(entry.first);
    for (xcb_window_t id : ids) {
        auto it = windows.find(id);
        if (it != windows.end())
            it->second->markDestroyed();
    }
}

void X11Window::deliver(xcb_generic_event_t* event) {
    if (!live)
        return;
    InputEvent input;
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        const bool press = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
        input.x = e->event_x;
        input.y = e->event_y;
        input.modifiers = x11TranslateModifiers(e->state);
        if (e->detail >= kWheelUp && e->detail <= kWheelRight) {
            // A wheel notch is a press and a release; the press is the notch.
            if (!press)
                return;
            input.type = InputType::Wheel;
            input.wheelY = e->detail == kWheelUp ? 1.0f : e->detail == kWheelDown ? -1.0f : 0.0f;
            input.wheelX = e->detail == kWheelRight ? 1.0f : e->detail == kWheelLeft ? -1.0f : 0.0f;
        } else if (e->detail >= 1 && e->detail <= 3) {
            input.type = press ? InputType::MouseDown : InputType::MouseUp;
            input.button = e->detail;
        } else {
            return;
        }
        client.handleInput(input);
        return;
    }
    case XCB_MOTION_NOTIFY: {
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        input.type = InputType::MouseMove;
        input.x = e->event_x;
        input.y = e->event_y;
        input.modifiers = x11TranslateModifiers(e->state);
        client.handleInput(input);
        return;
    }
    case XCB_KEY_PRESS: {
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        const uint32_t keysym = connection->keyboard.keysym(e->detail, e->state);
        if (!x11TranslateKeysym(keysym, input.key, input.character))
            return;
        input.type = InputType::KeyDown;
        input.x = e->event_x;
        input.y = e->event_y;
        input.modifiers = x11TranslateModifiers(e->state);
        client.handleInput(input);
        return;
    }
    case XCB_FOCUS_OUT: {
        auto* e = reinterpret_cast<xcb_focus_out_event_t*>(event);
        // Grabs (our own pop-up's among them) move the keyboard only for a
        // while, and focus moving into a child of ours is no loss. Nor is
        // the end of pointer-root focus (the focus following the pointer)
        // when we take the focus for an edit box ourselves.
        if (e->mode != XCB_NOTIFY_MODE_NORMAL || e->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
            e->detail == XCB_NOTIFY_DETAIL_POINTER)
            return;
        input.type = InputType::FocusLost;
        client.handleInput(input);
        return;
    }
    case XCB_EXPOSE: {
        auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
        client.handleExpose(e->x, e->y, e->width, e->height);
        return;
    }
    case XCB_DESTROY_NOTIFY:
        markDestroyed();
        return;
    default:
        return;
    }
}

void X11Window::takeKeyboardFocus() {
    xcb_connection_t* c = connection->c;
    if (!live || xcb_connection_has_error(c))
        return;
    if (auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        if (reply->focus != window)
            focusBefore = reply->focus;
        std::free(reply);
    }
    // A window that is not viewable yet refuses the focus with an error
    // event, which the connection drops.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void X11Window::releaseKeyboardFocus() {
    xcb_connection_t* c = connection->c;
    const xcb_window_t previous = focusBefore;
    focusBefore = XCB_NONE;
    if (!live || xcb_connection_has_error(c))
        return;
    bool ours = false;
    if (auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        ours = reply->focus == window;
        std::free(reply);
    }
    // The user may have moved on to another window meanwhile: leave it there.
    if (!ours)
        return;
    // The host's window may be gone by now: the error that brings is dropped,
    // and the focus then reverts to our parent. Focus that followed the
    // pointer does so again; focus that was on no window at all goes to our
    // parent, the host's window, rather than leave the keyboard dead.
    xcb_window_t target = previous;
    if (target == XCB_NONE) {
        if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)) {
            target = tree->parent;
            std::free(tree);
        }
    }
    if (target != XCB_NONE)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void X11Window::convertRow(const uint32_t* src, int count, uint8_t* dst) const {
    if (format.matchesNative()) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 4);
        return;
    }
    // Any other true-colour layout: place each 8-bit channel under its mask.
    auto place = [](uint32_t channel, uint32_t mask) -> uint32_t {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (!(mask & (1u << shift)))
            ++shift;
        int bits = 0;
        while (shift + bits < 32 && (mask & (1u << (shift + bits))))
            ++bits;
        const uint32_t value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
        return (value << shift) & mask;
    };
    const int bytes = format.bitsPerPixel / 8;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        uint32_t pixel = place((p >> 16) & 0xff, format.redMask) |
                         place((p >> 8) & 0xff, format.greenMask) |
                         place(p & 0xff, format.blueMask);
        if (format.depth == 32)  // the remaining bits are alpha
            pixel |= (p >> 24) << 24 & ~(format.redMask | format.greenMask | format.blueMask);
        for (int b = 0; b < bytes; ++b) {
            const int shift = format.msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            dst[i * bytes + b] = static_cast<uint8_t>(pixel >> shift);
        }
    }
}

void X11Window::present(const PixelImage& image, int x, int y, int w, int h) {
    xcb_connection_t* c = connection->c;
    if (!live || xcb_connection_has_error(c) || !image.pixels)
        return;
    // Clip to the image and the window.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min({x + w, image.width, width});
    const int bottom = std::min({y + h, image.height, height});
    if (right <= left || bottom <= top)
        return;
    const int columns = right - left;
    const int bytesPerPixel = format.bitsPerPixel / 8;
    const int pad = std::max(format.scanlinePad / 8, 1);
    const size_t rowBytes = (static_cast<size_t>(columns) * bytesPerPixel + pad - 1) / pad * pad;

    // A request may not exceed the server's limit (about 16 MiB with the
    // big-requests extension, 256 KiB without): send the region in bands.
    const size_t maxRequest = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4;
    const size_t header = sizeof(xcb_put_image_request_t);
    const int bandRows = static_cast<int>(
        std::max<size_t>(1, (maxRequest > header + rowBytes ? maxRequest - header : rowBytes) / rowBytes));
    for (int band = top; band < bottom; band += bandRows) {
        const int rows = std::min(bandRows, bottom - band);
        scratch.assign(rowBytes * rows, 0);
        for (int r = 0; r < rows; ++r)
            convertRow(image.pixels + static_cast<size_t>(band + r) * image.stride + left, columns,
                       scratch.data() + rowBytes * r);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, columns, rows, left, band, 0,
                      format.depth, static_cast<uint32_t>(scratch.size()), scratch.data());
    }
    xcb_flush(c);
}

// The layout of images for a visual of the given depth on this server.
PixelFormat pixelFormatFor(xcb_connection_t* c, uint8_t depth, xcb_visualid_t visual) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    PixelFormat format;
    format.depth = depth;
    format.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            format.bitsPerPixel = f.data->bits_per_pixel;
            format.scanlinePad = f.data->scanline_pad;
        }
    }
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visual) {
                    format.redMask = v.data->red_mask;
                    format.greenMask = v.data->green_mask;
                    format.blueMask = v.data->blue_mask;
                }
            }
        }
    }
    // Pixels of other sizes than 16, 24 or 32 bits are not drawn.
    if (format.bitsPerPixel != 16 && format.bitsPerPixel != 24 && format.bitsPerPixel != 32)
        format.bitsPerPixel = 32;
    return format;
}

xcb_screen_t* screenOfRoot(xcb_connection_t* c, xcb_window_t root) {
    for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem; xcb_screen_next(&s))
        if (s.data->root == root)
            return s.data;
    return nullptr;
}

}  // namespace

std::unique_ptr<PlatformWindow> createChildWindow(intptr_t parent, int width, int height,
                                                  WindowClient& client) {
    if (parent <= 0 || parent > 0xffffffff || width <= 0 || height <= 0 || width > 0x7fff ||
        height > 0x7fff)
        return nullptr;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    auto connection = std::make_shared<Connection>(c);
    const auto parentId = static_cast<xcb_window_t>(parent);

    // The parent's depth and visual, which also tell whether it exists.
    auto geometryCookie = xcb_get_geometry(c, parentId);
    auto attributesCookie = xcb_get_window_attributes(c, parentId);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    const bool usable = geometry && attributes &&
                        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    const uint8_t depth = geometry ? geometry->depth : 0;
    const xcb_window_t root = geometry ? geometry->root : 0;
    const xcb_visualid_t visual = attributes ? attributes->visual : 0;
    std::free(geometry);
    std::free(attributes);
    if (!usable)
        return nullptr;

    // A visual other than the screen's default (a compositing host's 32-bit
    // one) gets a colormap of our own rather than the parent's, which the
    // host may have set to none.
    const xcb_screen_t* screen = screenOfRoot(c, root);
    xcb_colormap_t colormap = XCB_NONE;
    if (!screen || visual != screen->root_visual) {
        colormap = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, parentId, visual);
    }

    const xcb_window_t window = xcb_generate_id(c);
    // No background: the server would otherwise clear exposed areas before
    // we draw them, and the window would flicker.
    const uint32_t values[] = {
        XCB_BACK_PIXMAP_NONE,
        0,  // border pixel
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS |
            XCB_EVENT_MASK_FOCUS_CHANGE,
        colormap,
    };
    auto created = xcb_create_window_checked(
        c, depth, window, parentId, 0, 0, static_cast<uint16_t>(width),
        static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK |
            (colormap != XCB_NONE ? XCB_CW_COLORMAP : 0),
        values);
    // The colormap goes with the connection, when the window closes.
    if (xcb_generic_error_t* error = xcb_request_check(c, created)) {
        std::free(error);
        return nullptr;
    }
    auto result = std::make_unique<X11Window>(connection, window, width, height,
                                              pixelFormatFor(c, depth, visual), false, client);
    xcb_map_window(c, window);
    xcb_flush(c);
    return result;
}

std::unique_ptr<PlatformWindow> createPopupWindow(PlatformWindow& owner, int x, int y, int width,
                                                  int height, WindowClient& client) {
    auto* ownerWindow = dynamic_cast<X11Window*>(&owner);
    if (!ownerWindow || !ownerWindow->alive() || width <= 0 || height <= 0 || width > 0x7fff ||
        height > 0x7fff)
        return nullptr;
    const std::shared_ptr<Connection> connection = ownerWindow->connection;
    xcb_connection_t* c = connection->c;
    if (xcb_connection_has_error(c))
        return nullptr;

    // Where (x, y) of the owner lies on its screen.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, ownerWindow->window), nullptr);
    if (!geometry)
        return nullptr;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    xcb_screen_t* screen = screenOfRoot(c, root);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, ownerWindow->window, root, static_cast<int16_t>(x),
                                     static_cast<int16_t>(y)),
        nullptr);
    if (!screen || !place)
        return nullptr;
    int left = place->dst_x, top = place->dst_y;
    std::free(place);
    // Keep a pop-up that would run off the screen on it, as menus do.
    left = std::max(0, std::min(left, screen->width_in_pixels - width));
    top = std::max(0, std::min(top, screen->height_in_pixels - height));

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {
        XCB_BACK_PIXMAP_NONE,
        0,  // border pixel
        1,  // override-redirect: no window manager decorates or moves it
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS,
    };
    auto created = xcb_create_window_checked(
        c, screen->root_depth, window, root, static_cast<int16_t>(left),
        static_cast<int16_t>(top), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
        values);
    if (xcb_generic_error_t* error = xcb_request_check(c, created)) {
        std::free(error);
        return nullptr;
    }
    auto result = std::make_unique<X11Window>(
        connection, window, width, height,
        pixelFormatFor(c, screen->root_depth, screen->root_visual), true, client);
    xcb_map_window(c, window);

    // All pointer events come to the pop-up, wherever the pointer is, so a
    // click outside it reaches it (in its coordinates) and can dismiss it;
    // the keyboard too, for Escape. A grab refused because another program
    // holds one leaves the pop-up working within its own area.
    const uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                   XCB_EVENT_MASK_POINTER_MOTION;
    std::free(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, window, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    std::free(xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr));
    xcb_flush(c);
    return result;
}
