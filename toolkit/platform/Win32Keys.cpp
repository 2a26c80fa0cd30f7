/*
 * Maps Win32 keyboard input to toolkit keys, modifier bits and characters without touching any
 * window. WM_KEYDOWN codes go through win32TranslateVirtualKey, while WM_CHAR units pass through a
 * decoder that keeps one pending high surrogate between calls.
 */
#include "toolkit/platform/Win32Keys.h"

#include "toolkit/platform/InputEvent.h"

namespace {

// The virtual-key codes used here, as winuser.h defines them.
enum : unsigned {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkDelete = 0x2E,
};

}  // namespace

bool win32TranslateVirtualKey(unsigned virtualKey, int modifiers, int& key, char32_t& character) {
    key = kKeyNone;
    character = 0;
    switch (virtualKey) {
    case kVkReturn: key = kKeyReturn; return true;
    case kVkEscape: key = kKeyEscape; return true;
    case kVkBack: key = kKeyBackspace; return true;
    case kVkDelete: key = kKeyDelete; return true;
    case kVkHome: key = kKeyHome; return true;
    case kVkEnd: key = kKeyEnd; return true;
    case kVkLeft: key = kKeyLeft; return true;
    case kVkRight: key = kKeyRight; return true;
    case kVkUp: key = kKeyUp; return true;
    case kVkDown: key = kKeyDown; return true;
    case kVkTab: key = kKeyTab; return true;
    default: break;
    }
    // Ctrl+A and the like: the letter itself, as X11 reports it. Not with
    // Alt as well, which is AltGr typing a character.
    if ((modifiers & kModControl) && !(modifiers & kModAlt) && virtualKey >= 'A' &&
        virtualKey <= 'Z') {
        // Ctrl with the C key (0x43) yields 'c'.
        character = char32_t(virtualKey - 'A' + 'a');
        return true;
    }
    return false;
}

int win32Modifiers(bool shift, bool control, bool alt, bool forCharacter) {
    // Ctrl and Alt together on a character mean AltGr, so both are dropped: (true, true, true,
    // true) gives kModShift only.
    if (forCharacter && control && alt) control = alt = false;
    return (shift ? kModShift : 0) | (control ? kModControl : 0) | (alt ? kModAlt : 0);
}

bool Win32CharDecoder::feed(uint16_t unit, char32_t& character) {
    // A high surrogate waits for its low half; a second high one replaces the first.
    if (unit >= 0xD800 && unit < 0xDC00) {
        pendingHigh = unit;
        return false;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (!pendingHigh) return false;  // a low half alone is no character
        // For 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00);
    }
    // Any non-high unit clears the pending half, so a high half followed by a plain unit is
    // dropped and the plain unit is delivered.
    pendingHigh = 0;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    character = c;
    return true;
}
