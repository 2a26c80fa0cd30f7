// Turning Win32 keyboard messages into the toolkit's keys and characters.
// Kept apart from the window code so it can be checked without a display.
#pragma once

#include <cstdint>

// The key of a WM_KEYDOWN's virtual-key code: sets `key` (a Key), or
// `character` for Ctrl with a letter (whose WM_CHAR is a control code);
// false for every other key, whose character comes with WM_CHAR.
bool win32TranslateVirtualKey(unsigned virtualKey, int modifiers, int& key, char32_t& character);

// Modifier bits (kModShift, kModControl, kModAlt) of the keys held. Ctrl
// with Alt is AltGr when it comes with a character: forCharacter drops both.
int win32Modifiers(bool shift, bool control, bool alt, bool forCharacter);

// Joins the UTF-16 units of WM_CHAR messages into characters.
class Win32CharDecoder {
public:
    // True when `unit` completes a printable character (control codes,
    // which Return, Escape, Backspace and Ctrl+letter also send, are not).
    bool feed(uint16_t unit, char32_t& character);

private:
    uint16_t pendingHigh = 0;
};
