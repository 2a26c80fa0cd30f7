// Turning X11 key presses into the toolkit's keys and characters. The
// server's keymap, read through the keyboard extension, says which keysym a
// key gives with the modifiers and group of its event. Kept apart from the
// window code so it can be checked without a display.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The keyboard of one display connection: its keymap, kept up to date.
class X11Keyboard {
public:
    // Sets the keyboard extension up on the connection and reads the core
    // keyboard's keymap. Without the extension, the core protocol's keyboard
    // mapping stands in, and only its first two columns count.
    explicit X11Keyboard(xcb_connection_t* connection);
    // A keyboard of the given keymap, without a display; holds a reference.
    explicit X11Keyboard(xkb_keymap* keymap);
    // A keyboard of a core mapping alone, as on a server without the
    // extension: `keysymsPerKeycode` keysyms per key code from `minKeycode`.
    X11Keyboard(int minKeycode, int keysymsPerKeycode, std::vector<uint32_t> keysyms);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Reloads the keymap when the event tells of a change; true for events
    // about the keyboard mapping, which need nothing else done.
    bool handleEvent(const xcb_generic_event_t* event);

    // The keysym a press of the key gives with the event's state (modifiers
    // in the low byte, the group in bits 13 and 14); 0 if none.
    uint32_t keysym(uint8_t keycode, uint16_t state);

private:
    xcb_connection_t* const connection = nullptr;
    xkb_context* context = nullptr;  // set while the extension is in use
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    uint8_t firstXkbEvent = 0;
    int minKeycode = 8;  // the core mapping, when there is no keymap
    int keysymsPerKeycode = 0;
    std::vector<uint32_t> coreKeysyms;

    void loadKeymap();
    void loadCoreMapping();
};

// Sets `key` (a Key) or `character` for a keysym; false for keysyms the
// toolkit has no use for (modifier keys, function keys).
bool x11TranslateKeysym(uint32_t keysym, int& key, char32_t& character);

// Modifier bits (kModShift, kModControl, kModAlt) of an X11 state mask.
int x11TranslateModifiers(uint16_t state);
