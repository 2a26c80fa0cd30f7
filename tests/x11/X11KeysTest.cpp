// Key translation without a display: keymaps compiled from layout names
// stand in for the server's, and key codes with the state of a key event
// (modifiers in the low byte, the group in bits 13 and 14) go through them.
#include "toolkit/platform/X11Keys.h"

#include "toolkit/platform/InputEvent.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr uint16_t kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kMod2 = 16, kMod5 = 128;
constexpr uint16_t kGroup2 = 1 << 13, kGroup3 = 2 << 13;
constexpr uint16_t kNumLock = kMod2, kAltGr = kMod5;

// Key codes of a PC keyboard as the evdev rules number them.
enum : uint8_t {
    kEscape = 9, kDigit1 = 10, kDigit7 = 16, kSharpS = 20, kBackspace = 22, kTab = 23, kQ = 24,
    kE = 26, kY = 29, kReturn = 36, kA = 38, kApostrophe = 48, kShiftL = 50, kKpMultiply = 63,
    kF1 = 67, kKp7 = 79, kKp1 = 87, kKpDecimal = 91, kKpEnter = 104, kAltGrKey = 108,
    kHome = 110, kUp = 111, kLeft = 113, kRight = 114, kEnd = 115, kDown = 116, kDelete = 119,
};

// One keyboard per layout, compiled once for all the cases.
X11Keyboard& keyboard(const std::string& layout) {
    static std::map<std::string, std::unique_ptr<X11Keyboard>> keyboards;
    auto& entry = keyboards[layout];
    if (!entry) {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        if (!context)
            throw std::runtime_error("no xkb context");
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        if (!keymap)
            throw std::runtime_error("no keymap for layout " + layout);
        entry = std::make_unique<X11Keyboard>(keymap);
        xkb_keymap_unref(keymap);
    }
    return *entry;
}

struct Translated {
    bool used;
    int key;
    char32_t character;
};

Translated translate(X11Keyboard& keyboard, uint8_t keycode, uint16_t state) {
    Translated t{};
    t.used = x11TranslateKeysym(keyboard.keysym(keycode, state), t.key, t.character);
    return t;
}

TEST(X11Keys, KeyPressesBecomeKeysAndCharacters) {
    struct Case {
        const char* layout;
        uint8_t keycode;
        uint16_t state;
        int key;
        char32_t character;
    } cases[] = {
        // Letters with Shift and Caps Lock; Caps Lock leaves digits alone,
        // and Shift undoes it on letters.
        {"us", kA, 0, kKeyNone, U'a'},
        {"us", kA, kShift, kKeyNone, U'A'},
        {"us", kA, kLock, kKeyNone, U'A'},
        {"us", kA, kShift | kLock, kKeyNone, U'a'},
        {"us", kA, kControl | kMod1, kKeyNone, U'a'},
        {"us", kDigit1, kShift, kKeyNone, U'!'},
        {"us", kDigit1, kLock, kKeyNone, U'1'},
        {"us", kApostrophe, kShift, kKeyNone, U'"'},
        // The keys the controls use, Shift+Tab and the keypad's Enter among them.
        {"us", kReturn, 0, kKeyReturn, 0},
        {"us", kKpEnter, 0, kKeyReturn, 0},
        {"us", kEscape, 0, kKeyEscape, 0},
        {"us", kBackspace, 0, kKeyBackspace, 0},
        {"us", kDelete, 0, kKeyDelete, 0},
        {"us", kHome, kShift, kKeyHome, 0},
        {"us", kEnd, 0, kKeyEnd, 0},
        {"us", kLeft, 0, kKeyLeft, 0},
        {"us", kRight, 0, kKeyRight, 0},
        {"us", kUp, 0, kKeyUp, 0},
        {"us", kDown, 0, kKeyDown, 0},
        {"us", kTab, 0, kKeyTab, 0},
        {"us", kTab, kShift, kKeyTab, 0},  // ISO_Left_Tab
        // The keypad: moving keys without Num Lock, digits with it, and
        // Shift undoes Num Lock.
        {"us", kKp7, 0, kKeyHome, 0},
        {"us", kKp7, kNumLock, kKeyNone, U'7'},
        {"us", kKp7, kNumLock | kShift, kKeyHome, 0},
        {"us", kKp1, 0, kKeyEnd, 0},
        {"us", kKp1, kNumLock, kKeyNone, U'1'},
        {"us", kKpDecimal, 0, kKeyDelete, 0},
        {"us", kKpDecimal, kNumLock, kKeyNone, U'.'},
        {"us", kKpMultiply, 0, kKeyNone, U'*'},
        {"pl", kKpDecimal, kNumLock, kKeyNone, U','},  // the keypad's comma
        {"pl", kKpDecimal, 0, kKeyDelete, 0},
        // AltGr: the third and fourth level, the euro sign among them.
        {"de", kE, kAltGr, kKeyNone, U'\u20ac'},
        {"de", kQ, kAltGr, kKeyNone, U'@'},
        {"de", kQ, kAltGr | kShift, kKeyNone, U'\u03a9'},
        {"de", kDigit7, kAltGr, kKeyNone, U'{'},
        {"de", kY, 0, kKeyNone, U'z'},
        {"de", kApostrophe, 0, kKeyNone, U'\u00e4'},
        {"de", kApostrophe, kLock, kKeyNone, U'\u00c4'},
        {"de", kSharpS, kLock, kKeyNone, U'\u1e9e'},  // the layout's own Caps Lock level
        {"us", kA, kAltGr, kKeyNone, U'a'},           // no third level: the first two count
        // Latin-2 on AltGr.
        {"pl", kA, kAltGr, kKeyNone, U'\u0105'},
        {"pl", kA, kAltGr | kShift, kKeyNone, U'\u0104'},
        {"pl", kE, kAltGr | kLock, kKeyNone, U'\u0118'},
        // Cyrillic alone, and as the second group beside a Latin one.
        {"ru", kA, 0, kKeyNone, U'\u0444'},
        {"ru", kA, kShift, kKeyNone, U'\u0424'},
        {"ru", kA, kLock, kKeyNone, U'\u0424'},
        {"us,ru", kA, 0, kKeyNone, U'a'},
        {"us,ru", kA, kGroup2, kKeyNone, U'\u0444'},
        {"us,ru", kA, kGroup2 | kShift, kKeyNone, U'\u0424'},
        {"us,ru", kReturn, kGroup2, kKeyReturn, 0},
        {"us,ru", kA, kGroup3, kKeyNone, U'a'},  // a group beyond the last wraps
        {"ru", kA, kGroup2, kKeyNone, U'\u0444'},
    };
    for (const Case& c : cases) {
        const Translated t = translate(keyboard(c.layout), c.keycode, c.state);
        EXPECT_TRUE(t.used) << c.layout << " keycode " << int(c.keycode) << " state " << c.state;
        EXPECT_EQ(t.key, c.key) << c.layout << " keycode " << int(c.keycode) << " state " << c.state;
        EXPECT_EQ(t.character, c.character)
            << c.layout << " keycode " << int(c.keycode) << " state " << c.state;
    }
}

TEST(X11Keys, ModifierAndFunctionKeysAndUnknownCodesBringNothing) {
    struct Case {
        uint8_t keycode;
        uint16_t state;
    } cases[] = {{kShiftL, 0}, {kAltGrKey, 0}, {kF1, kShift}, {0, 0}, {7, 0}, {255, 0}};
    for (const Case& c : cases) {
        const Translated t = translate(keyboard("de"), c.keycode, c.state);
        EXPECT_FALSE(t.used) << "keycode " << int(c.keycode);
        EXPECT_EQ(t.key, kKeyNone);
        EXPECT_EQ(t.character, 0u);
    }
}

// Without the keyboard extension only the core mapping's first two columns
// count: enough for plain typing.
TEST(X11Keys, CoreMappingAloneGivesItsFirstTwoColumns) {
    X11Keyboard core(8, 3,
                     {
                         XKB_KEY_a, XKB_KEY_A, XKB_KEY_aring,        // 8
                         XKB_KEY_b, 0, 0,                            // 9: a lone letter
                         XKB_KEY_1, XKB_KEY_exclam, XKB_KEY_onequarter,  // 10
                     });
    struct Case {
        uint8_t keycode;
        uint16_t state;
        uint32_t keysym;
    } cases[] = {
        {8, 0, XKB_KEY_a},    {8, kShift, XKB_KEY_A}, {8, kAltGr, XKB_KEY_a},
        {9, kShift, XKB_KEY_B}, {10, kShift, XKB_KEY_exclam}, {10, kLock, XKB_KEY_1},
        {7, 0, 0},            {11, 0, 0},             {255, kShift, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core.keysym(c.keycode, c.state), c.keysym) << "keycode " << int(c.keycode);
}

TEST(X11Keys, KeysymsBecomeKeysOrCharacters) {
    struct Case {
        uint32_t keysym;
        bool used;
        int key;
        char32_t character;
    } cases[] = {
        {XKB_KEY_Return, true, kKeyReturn, 0},       {XKB_KEY_KP_Enter, true, kKeyReturn, 0},
        {XKB_KEY_Escape, true, kKeyEscape, 0},       {XKB_KEY_BackSpace, true, kKeyBackspace, 0},
        {XKB_KEY_Delete, true, kKeyDelete, 0},       {XKB_KEY_KP_Delete, true, kKeyDelete, 0},
        {XKB_KEY_Home, true, kKeyHome, 0},           {XKB_KEY_End, true, kKeyEnd, 0},
        {XKB_KEY_Left, true, kKeyLeft, 0},           {XKB_KEY_Right, true, kKeyRight, 0},
        {XKB_KEY_Up, true, kKeyUp, 0},               {XKB_KEY_Down, true, kKeyDown, 0},
        {XKB_KEY_KP_Left, true, kKeyLeft, 0},        {XKB_KEY_KP_Down, true, kKeyDown, 0},
        {XKB_KEY_Tab, true, kKeyTab, 0},             {XKB_KEY_ISO_Left_Tab, true, kKeyTab, 0},
        {XKB_KEY_A, true, kKeyNone, U'A'},           {XKB_KEY_space, true, kKeyNone, U' '},
        {XKB_KEY_asciitilde, true, kKeyNone, U'~'},  {XKB_KEY_eacute, true, kKeyNone, U'\u00e9'},
        {XKB_KEY_KP_7, true, kKeyNone, U'7'},        {XKB_KEY_KP_Decimal, true, kKeyNone, U'.'},
        {0x010020ac, true, kKeyNone, U'\u20ac'},     // a code point plus 0x01000000
        // Keysyms of the older tables of other scripts.
        {XKB_KEY_EuroSign, true, kKeyNone, U'\u20ac'},
        {XKB_KEY_aogonek, true, kKeyNone, U'\u0105'},
        {XKB_KEY_Cyrillic_a, true, kKeyNone, U'\u0430'},
        {XKB_KEY_Greek_OMEGA, true, kKeyNone, U'\u03a9'},
        {XKB_KEY_KP_Space, true, kKeyNone, U' '},    {XKB_KEY_KP_Multiply, true, kKeyNone, U'*'},
        {XKB_KEY_Shift_L, false, kKeyNone, 0},       {XKB_KEY_F1, false, kKeyNone, 0},
        {XKB_KEY_NoSymbol, false, kKeyNone, 0},
        {0x7f, false, kKeyNone, 0},                  // not a printable Latin-1 keysym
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
    EXPECT_EQ(x11TranslateModifiers(kLock | kMod2 | kMod5 | 0x100 /*Button1*/ | kGroup2), 0);
}

}  // namespace
