/*
 * Helpers for tests that run against a live X display. HostDisplay keeps its own xcb connection
 * and plays the host application: it creates, moves and destroys parent windows and asks the
 * server about their tree, attributes, geometry, pixels and connected clients. Probe keeps a pixel
 * buffer, the area it was asked to expose and a list of input events it can count and filter. A
 * Pump is a callback that runs event processing; pumpUntil, pumpFor and runWhilePumping keep
 * calling it while they wait, so the windows under test go on answering the server while xdotool
 * or import run as child processes. Screenshots come back as PNG files read through cairo, and
 * processUsage reads resident memory and open descriptors from /proc for leak checks.
 */
#include "tests/x11/X11TestSupport.h"

#include <cairo.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

// posix_spawnp is handed this environment, so xdotool and import inherit DISPLAY and reach the
// same server as the tests.
extern char** environ;

namespace x11test {

// Each channel comes from the coordinates and the alpha is opaque: at (3, 2) red is 21, green 10
// and blue 3 ^ 2 = 1, giving 0xff150a01.
uint32_t patternA(int x, int y) {
    return 0xff000000u | static_cast<uint32_t>((x * 7) & 0xff) << 16 |
           static_cast<uint32_t>((y * 5) & 0xff) << 8 | static_cast<uint32_t>((x ^ y) & 0xff);
}

// Flips the top bit of red, green and blue, so every pixel differs from patternA's in all three
// channels while alpha stays: 0xff150a01 becomes 0xff958a81.
uint32_t patternB(int x, int y) { return patternA(x, y) ^ 0x00808080u; }

namespace {

using Clock = std::chrono::steady_clock;

// Holds an xcb reply, which xcb allocates with malloc, and frees it on scope exit; it tests false
// when the request failed and the reply is null.
template <typename Reply>
struct Owned {
    Reply* p;
    explicit Owned(Reply* p) : p(p) {}
    ~Owned() { std::free(p); }
    Reply* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

}  // namespace

HostDisplay::HostDisplay() {
    // An X server resets itself when its last client leaves, and refuses
    // connections meanwhile: one connection stays for the whole run.
    static const struct KeepServer {
        // As a function-local static this connection is opened by the first HostDisplay only and
        // closed at program exit, after every per-test connection.
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        ~KeepServer() { xcb_disconnect(c); }
    } keepServer;
    // xcb_connect never returns null; a failed connection shows up only through
    // xcb_connection_has_error.
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        throw std::runtime_error("no X display (the x11 stage runs these tests under Xvfb), error " +
                                 std::to_string(xcb_connection_has_error(c)));
    // Only the first screen is used.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root = screen->root;
    rootVisual = screen->root_visual;
    screenWidth = screen->width_in_pixels;
    screenHeight = screen->height_in_pixels;
    screenDepth = screen->root_depth;
    // xdotool's --sync waits for the pointer to move: start every test with
    // the pointer where no test sends it.
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<int16_t>(screenWidth - 1),
                     static_cast<int16_t>(screenHeight - 1));
    // The round trip makes the warp take effect before the test starts driving the pointer.
    sync();
}

HostDisplay::~HostDisplay() {
    for (uint32_t window : created)
        xcb_destroy_window(c, window);
    xcb_disconnect(c);
}

uint32_t HostDisplay::createParent(int x, int y, int width, int height) {
    const uint32_t window = xcb_generate_id(c);
    // The values follow the mask's bit order: background pixel first, then override-redirect,
    // which keeps a window manager from reparenting or placing the window.
    const uint32_t values[] = {0 /* black background */, 1 /* override-redirect */};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    created.push_back(window);
    sync();
    return window;
}

uint32_t HostDisplay::createArgbParent(int x, int y, int width, int height) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_visualid_t visual = 0;
    // Searches for a 32-bit TrueColor visual and stops at the first one found; without one the
    // function returns 0, which callers must check.
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
        if (d.data->depth != 32)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                visual = v.data->visual_id;
                break;
            }
        }
    }
    if (!visual)
        return 0;
    // A visual other than the root's needs a colormap and a border of its own.
    const uint32_t colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, root, visual);
    const uint32_t window = xcb_generate_id(c);
    // In mask bit order: background pixel, border pixel, override-redirect, colormap.
    const uint32_t values[] = {0, 0, 1, colormap};
    xcb_create_window(c, 32, window, root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_COLORMAP,
                      values);
    xcb_map_window(c, window);
    created.push_back(window);
    sync();
    return window;
}

// An InputOnly window has depth 0 and takes no attributes here; unlike the other parents it is
// never mapped.
uint32_t HostDisplay::createInputOnly(int x, int y, int width, int height) {
    const uint32_t window = xcb_generate_id(c);
    xcb_create_window(c, 0, window, root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    created.push_back(window);
    sync();
    return window;
}

void HostDisplay::destroy(uint32_t window) {
    xcb_destroy_window(c, window);
    sync();
}

void HostDisplay::move(uint32_t window, int x, int y) {
    const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

// GetInputFocus is a cheap round trip: once its reply arrives, the server has handled every
// earlier request from this connection.
void HostDisplay::sync() {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // The host owns no event handling here: drop what came.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);
}

bool HostDisplay::ok() const { return !xcb_connection_has_error(c); }

// Returns 0 when the query fails, for example once the window no longer exists.
uint32_t HostDisplay::parentOf(uint32_t window) {
    Owned tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->parent : 0;
}

uint32_t HostDisplay::visualOf(uint32_t window) {
    Owned attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes ? attributes->visual : 0;
}

std::pair<int, int> HostDisplay::sizeOf(uint32_t window) {
    Owned geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry ? std::make_pair(int(geometry->width), int(geometry->height))
                    : std::make_pair(0, 0);
}

// Failure gives (-1, -1), so that it cannot be mistaken for a window at the root's origin.
std::pair<int, int> HostDisplay::rootPosition(uint32_t window) {
    Owned place(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0),
                                                nullptr));
    return place ? std::make_pair(int(place->dst_x), int(place->dst_y)) : std::make_pair(-1, -1);
}

std::pair<int, int> HostDisplay::screenSize() const { return {screenWidth, screenHeight}; }

bool HostDisplay::overrideRedirect(uint32_t window) {
    Owned attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->override_redirect;
}

// -1 means the query failed, so 0 reports an existing window with no children.
int HostDisplay::childCount(uint32_t window) {
    Owned tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->children_len : -1;
}

// Asks for every plane in Z format and accepts the data only at exactly 4 bytes per pixel with no
// padding, such as 96000 bytes for 200 × 120; anything else yields an empty vector.
std::vector<uint32_t> HostDisplay::pixelsOf(uint32_t window, int width, int height) {
    std::vector<uint32_t> pixels;
    Owned image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr));
    if (image && xcb_get_image_data_length(image.p) == width * height * 4) {
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.p));
        pixels.assign(data, data + static_cast<size_t>(width) * height);
    }
    return pixels;
}

// Polls every 10 ms for up to 2 s. Only a BadWindow error counts as gone; a reply, or any other
// error, means keep waiting.
bool HostDisplay::waitGone(uint32_t window) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    do {
        xcb_generic_error_t* error = nullptr;
        Owned attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
        const bool gone = error && error->error_code == XCB_WINDOW;
        std::free(error);
        if (gone)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < end);
    return false;
}

// Uses the X-Resource extension; the count includes this connection and the one kept for the whole
// run, and -1 means the query failed.
int HostDisplay::clientCount() {
    Owned clients(xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr));
    return clients ? static_cast<int>(clients->num_clients) : -1;
}

// Polls for up to 2 s at 10 ms steps and gives false if the count is never exactly reached.
bool HostDisplay::waitClientCount(int count) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    do {
        if (clientCount() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < end);
    return false;
}

// Pixels start as opaque black until fill draws a pattern.
Probe::Probe(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height, 0xff000000u) {}

// Areas add up over calls, so overlapping rectangles are counted twice.
void Probe::handleExpose(int, int, int w, int h) {
    exposed = true;
    exposedArea += w * h;
}

void Probe::fill(uint32_t (*pattern)(int x, int y)) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = pattern(x, y);
}

// The image points into the pixels vector without copying it; it stays valid only while this Probe
// lives and the vector is not resized.
PixelImage Probe::image() const {
    PixelImage image;
    image.pixels = pixels.data();
    image.width = width;
    image.height = height;
    image.stride = width;
    return image;
}

int Probe::count(InputType type) const {
    int n = 0;
    for (const InputEvent& e : events)
        n += e.type == type;
    return n;
}

// Keeps the events in their recorded order; a type listed twice adds its events twice.
std::vector<InputEvent> Probe::only(std::initializer_list<InputType> types) const {
    std::vector<InputEvent> result;
    for (const InputEvent& e : events)
        for (InputType t : types)
            if (e.type == t)
                result.push_back(e);
    return result;
}

// The lambda keeps its own copy of the window list, but the windows it points to must outlive the
// pump.
Pump pumping(const Windows& windows) {
    return [windows] {
        for (PlatformWindow* w : windows)
            w->pumpEvents();
    };
}

// The condition is checked before each pump, so one already true returns at once without pumping.
// After 5 s it gives false, and callers that ignore this fall through to their own expectations.
bool pumpUntil(const Pump& pump, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The condition depends only on the clock, so it pumps for the whole span: 200 ms means at most
// about 100 pumps with the 2 ms sleep.
void pumpFor(const Pump& pump, int milliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    pumpUntil(pump, [&] { return Clock::now() >= end; });
}

// argv points into the strings of command, which outlive the child's start. While the child runs,
// the pump keeps the windows under test handling their events. A child still running after 20 s is
// killed; spawn failure, timeout or death by signal all give -1, otherwise the child's exit
// status.
int runWhilePumping(const Pump& pump, const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& s : command)
        argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    const auto end = Clock::now() + std::chrono::seconds(20);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failure is recorded without stopping the test, so the checks that follow still report what
// happened.
void drive(const Pump& pump, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(runWhilePumping(pump, command), 0) << "xdotool failed";
}

// cairo's PNG surfaces hold one native-endian ARGB word per pixel. Rows are copied one by one
// because the stride can be wider than the row. An unreadable file gives a failure and a shot with
// no pixels.
Screenshot loadPng(const std::string& path) {
    Screenshot shot;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        shot.width = cairo_image_surface_get_width(surface);
        shot.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                shot.pixels[static_cast<size_t>(y) * shot.width + x] =
                    reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    } else {
        ADD_FAILURE() << "picture unreadable: " << path;
    }
    cairo_surface_destroy(surface);
    return shot;
}

// mkdtemp fills in the X's. With keepAs set, the picture stays at that path relative to the
// working directory and only the empty folder is removed.
Screenshot takeScreenshot(const Pump& pump, intptr_t window, const std::string& keepAs) {
    char folder[] = "/tmp/pelqa-x11-XXXXXX";
    if (!mkdtemp(folder)) {
        ADD_FAILURE() << "no temporary folder";
        return Screenshot();
    }
    const std::string path = keepAs.empty() ? std::string(folder) + "/shot.png" : keepAs;
    // import needs the id: with an empty one it waits for a click instead.
    const int status =
        runWhilePumping(pump, {"import", "-window", std::to_string(window), path});
    EXPECT_EQ(status, 0) << "import failed";
    Screenshot shot = loadPng(path);
    if (keepAs.empty())
        std::remove(path.c_str());
    rmdir(folder);
    return shot;
}

// Resident pages are scaled by the page size in KiB, so 4096-byte pages count 4 KiB each. The
// descriptor count includes "." and ".." and the descriptor opendir holds, so only differences
// between two calls mean anything.
ProcessUsage processUsage() {
    ProcessUsage usage;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        long size = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &size, &resident) == 2)
            usage.residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(f);
    }
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++usage.descriptors;
        closedir(d);
    }
    return usage;
}

}  // namespace x11test
