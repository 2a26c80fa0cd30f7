// Keysym choice and translation, without a display: a small keyboard map
// in the server's layout stands in for the real one.
#include "toolkit/platform/X11Keys.h"

#include "toolkit/platform/InputEvent.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kMod2 = 16, kMod4 = 64,
                   kMod5 = 128;

// Six keysyms per key code, first key code 8, as a server with the keyboard
// extension reports them: group 1 in columns 0 and 1, group 2 in 2 and 3,
// the third and fourth level of group 1 in 4 and 5.
X11KeyboardMap testMap() {
    X11KeyboardMap map;
    map.minKeycode = 8;
    map.keysymsPerKeycode = 6;
    map.keysyms = {
        'a', 'A', 0, 0, 0, 0,                            // 8: both cases listed
        'b', 0, 0, 0, 0, 0,                              // 9: listed once
        '1', '!', 0, 0, 0, 0,                            // 10
        0xffb1 /*KP_1*/, 0xff9c /*KP_End*/, 0, 0, 0, 0,  // 11
        'e', 'E', 0xe9, 0xc9, 0x20ac /*EuroSign*/, 0,    // 12: é, É in group 2; € on AltGr
        0xe9, 0, 0, 0, 0, 0,                             // 13: é alone (Latin-1 case pair)
        0xffe1 /*Shift_L*/, 0, 0, 0, 0, 0,               // 14
        'q', 'Q', 'q', 'Q', '@', 0x7d9 /*Greek_OMEGA*/,  // 15
    };
    map.numLockMask = kMod2;
    map.modeSwitchMask = kMod4;
    map.level3Mask = kMod5;
    return map;
}

TEST(X11Keys, KeysymFollowsShiftLockNumLockModeSwitchAndAltGr) {
    struct Case {
        int keycode;
        uint16_t state;
        uint32_t keysym;
    } cases[] = {
        {8, 0, 'a'},
        {8, kShift, 'A'},
        {8, kLock, 'A'},
        {8, kControl | kMod1, 'a'},
        {9, 0, 'b'},
        {9, kShift, 'B'},  // a lone letter gives its upper case with Shift
        {9, kLock, 'B'},
        {10, kLock, '1'},  // Caps Lock touches letters only
        {10, kShift, '!'},
        {11, 0, 0xffb1},   // keypad: plain is the first column here
        {11, kMod2, 0xff9c},
        {11, kMod2 | kShift, 0xffb1},  // Shift undoes Num Lock
        {12, kMod4, 0xe9},
        {12, kMod4 | kShift, 0xc9},
        {10, kMod4, '1'},  // no second group: the first one counts
        {12, kMod5, 0x20ac},
        {15, kMod5, '@'},
        {15, kMod5 | kShift, 0x7d9},
        {10, kMod5, '1'},  // no third level: the first two count
        {13, 0, 0xe9},
        {13, kShift, 0xc9},
        {7, 0, 0},         // below the first key code
        {16, 0, 0},        // beyond the map
    };
    const X11KeyboardMap map = testMap();
    for (const Case& c : cases)
        EXPECT_EQ(x11LookupKeysym(map, c.keycode, c.state), c.keysym)
            << "keycode " << c.keycode << " state " << c.state;
}

TEST(X11Keys, KeysymsBecomeKeysOrCharacters) {
    struct Case {
        uint32_t keysym;
        bool used;
        int key;
        char32_t character;
    } cases[] = {
        {0xff0d, true, kKeyReturn, 0},    {0xff8d, true, kKeyReturn, 0},
        {0xff1b, true, kKeyEscape, 0},    {0xff08, true, kKeyBackspace, 0},
        {0xffff, true, kKeyDelete, 0},    {0xff9f, true, kKeyDelete, 0},
        {0xff50, true, kKeyHome, 0},      {0xff57, true, kKeyEnd, 0},
        {0xff51, true, kKeyLeft, 0},      {0xff53, true, kKeyRight, 0},
        {0xff52, true, kKeyUp, 0},        {0xff54, true, kKeyDown, 0},
        {0xff09, true, kKeyTab, 0},       {0xfe20, true, kKeyTab, 0},
        {'A', true, kKeyNone, U'A'},      {' ', true, kKeyNone, U' '},
        {'~', true, kKeyNone, U'~'},      {0xe9, true, kKeyNone, U'\u00e9'},
        {0xffb7, true, kKeyNone, U'7'},   {0xffae, true, kKeyNone, U'.'},
        {0x010020ac, true, kKeyNone, U'\u20ac'},
        // Keysyms of the older tables of other scripts.
        {0x20ac, true, kKeyNone, U'\u20ac'},  {0x1b1, true, kKeyNone, U'\u0105'},
        {0x6c1, true, kKeyNone, U'\u0430'},   {0x7d9, true, kKeyNone, U'\u03a9'},
        {0xff80, true, kKeyNone, U' '},       {0xffaa, true, kKeyNone, U'*'},
        {0xffe1, false, kKeyNone, 0},     // Shift_L
        {0xffbe, false, kKeyNone, 0},     // F1
        {0, false, kKeyNone, 0},
        {0x7f, false, kKeyNone, 0},       // not a printable Latin-1 keysym
    };
    for (const Case& c : cases) {
        int key = -1;
        char32_t character = 1;
        EXPECT_EQ(x11TranslateKeysym(c.keysym, key, character), c.used) << std::hex << c.keysym;
        EXPECT_EQ(key, c.key) << std::hex << c.keysym;
        EXPECT_EQ(character, c.character) << std::hex << c.keysym;
    }
}

TEST(X11Keys, ModifierBits) {
    EXPECT_EQ(x11TranslateModifiers(0), 0);
    EXPECT_EQ(x11TranslateModifiers(kShift | kControl | kMod1), kModShift | kModControl | kModAlt);
    EXPECT_EQ(x11TranslateModifiers(kLock | kMod2 | kMod5 | 0x100 /*Button1*/), 0);
}

}  // namespace
