// Turning X11 key codes into the toolkit's keys and characters, following
// the core protocol's rules for choosing a keysym from the keyboard mapping.
// Kept apart from the window code so it can be checked without a display.
#pragma once

#include <cstdint>
#include <vector>

// The server's keyboard mapping as the core protocol delivers it.
struct X11KeyboardMap {
    int minKeycode = 8;
    int keysymsPerKeycode = 0;
    std::vector<uint32_t> keysyms;  // keysymsPerKeycode entries per key code
    uint16_t numLockMask = 0;       // the modifier bit that carries Num_Lock
    uint16_t modeSwitchMask = 0;    // the modifier bit that carries Mode_switch
    uint16_t level3Mask = 0;        // the modifier bit of ISO_Level3_Shift (AltGr)
};

constexpr uint32_t kKeysymNumLock = 0xff7f;
constexpr uint32_t kKeysymModeSwitch = 0xff7e;
constexpr uint32_t kKeysymLevel3Shift = 0xfe03;

// The keysym a key press produces with the given modifier state; 0 if none.
uint32_t x11LookupKeysym(const X11KeyboardMap& map, int keycode, uint16_t state);

// Sets `key` (a Key) or `character` for a keysym; false for keysyms the
// toolkit has no use for (modifier keys, function keys).
bool x11TranslateKeysym(uint32_t keysym, int& key, char32_t& character);

// Modifier bits (kModShift, kModControl, kModAlt) of an X11 state mask.
int x11TranslateModifiers(uint16_t state);
