#include "toolkit/platform/X11Keys.h"

#include "toolkit/platform/InputEvent.h"

#include <xkbcommon/xkbcommon.h>

#include <cstddef>

namespace {

constexpr uint16_t kStateShift = 1 << 0;
constexpr uint16_t kStateLock = 1 << 1;
constexpr uint16_t kStateControl = 1 << 2;
constexpr uint16_t kStateMod1 = 1 << 3;

// Case pairs exist among the Latin-1 keysyms, which equal their code points;
// 0xd7 and 0xf7 (multiplication and division signs) have no case.
bool isLowerLatin1(uint32_t k) {
    return (k >= 'a' && k <= 'z') || (k >= 0xe0 && k <= 0xfe && k != 0xf7);
}
bool isUpperLatin1(uint32_t k) {
    return (k >= 'A' && k <= 'Z') || (k >= 0xc0 && k <= 0xde && k != 0xd7);
}
uint32_t toUpper(uint32_t k) { return isLowerLatin1(k) ? k - 0x20 : k; }
uint32_t toLower(uint32_t k) { return isUpperLatin1(k) ? k + 0x20 : k; }

bool isKeypad(uint32_t k) { return k >= 0xff80 && k <= 0xffbd; }

}  // namespace

uint32_t x11LookupKeysym(const X11KeyboardMap& map, int keycode, uint16_t state) {
    const int per = map.keysymsPerKeycode;
    const int index = keycode - map.minKeycode;
    if (per <= 0 || index < 0 || static_cast<size_t>(index + 1) * per > map.keysyms.size())
        return 0;
    const uint32_t* syms = &map.keysyms[static_cast<size_t>(index) * per];

    // Group 2 (columns 2 and 3) while Mode_switch is held, if the key has one.
    // Keyboards described with the keyboard extension show the third and
    // fourth level of their first group (AltGr, AltGr+Shift) in columns 4
    // and 5.
    int first = 0;
    if (map.modeSwitchMask && (state & map.modeSwitchMask) && per >= 3 &&
        (syms[2] || (per >= 4 && syms[3])))
        first = 2;
    else if (map.level3Mask && (state & map.level3Mask) && per >= 5 &&
             (syms[4] || (per >= 6 && syms[5])))
        first = 4;
    uint32_t lower = syms[first];
    uint32_t upper = per > first + 1 ? syms[first + 1] : 0;
    // A single keysym stands for both columns; a letter for its two cases.
    if (upper == 0) {
        upper = toUpper(lower);
        lower = toLower(lower);
    }

    const bool shift = state & kStateShift;
    if (map.numLockMask && (state & map.numLockMask) && isKeypad(upper))
        return shift ? lower : upper;
    if (shift)
        return upper;
    if (state & kStateLock)
        return toUpper(lower);
    return lower;
}

bool x11TranslateKeysym(uint32_t keysym, int& key, char32_t& character) {
    key = kKeyNone;
    character = 0;
    switch (keysym) {
    case 0xff0d: case 0xff8d: key = kKeyReturn; return true;    // Return, KP_Enter
    case 0xff1b: key = kKeyEscape; return true;
    case 0xff08: key = kKeyBackspace; return true;
    case 0xffff: case 0xff9f: key = kKeyDelete; return true;    // Delete, KP_Delete
    case 0xff50: case 0xff95: key = kKeyHome; return true;
    case 0xff57: case 0xff9c: key = kKeyEnd; return true;
    case 0xff51: case 0xff96: key = kKeyLeft; return true;
    case 0xff53: case 0xff98: key = kKeyRight; return true;
    case 0xff52: case 0xff97: key = kKeyUp; return true;
    case 0xff54: case 0xff99: key = kKeyDown; return true;
    case 0xff09: case 0xfe20: key = kKeyTab; return true;       // Tab, ISO_Left_Tab
    default: break;
    }
    // Every other keysym that stands for a character: Latin-1 ones are their
    // own code points, the keypad's digits and signs, the legacy tables of
    // other scripts (Latin-2, Cyrillic, the euro sign, ...), and those that
    // carry a code point plus 0x01000000.
    const uint32_t c = xkb_keysym_to_utf32(keysym);
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))  // nothing, or a control code
        return false;
    character = c;
    return true;
}

int x11TranslateModifiers(uint16_t state) {
    int modifiers = 0;
    if (state & kStateShift)
        modifiers |= kModShift;
    if (state & kStateControl)
        modifiers |= kModControl;
    if (state & kStateMod1)
        modifiers |= kModAlt;
    return modifiers;
}
