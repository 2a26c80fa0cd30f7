// Windows: key messages into the toolkit's keys and characters.
#include <gtest/gtest.h>

#include "toolkit/platform/InputEvent.h"
#include "toolkit/platform/Win32Keys.h"

namespace {

// Each case gives a virtual key and modifiers, whether the translation handles it, and the key and
// character it must give.
TEST(Win32Keys, VirtualKeysBecomeKeysAndCtrlLettersCharacters) {
    struct Case {
        unsigned vk;
        int modifiers;
        bool handled;
        int key;
        char32_t character;
    } cases[] = {
        {0x0D, 0, true, kKeyReturn, 0},
        {0x1B, 0, true, kKeyEscape, 0},
        {0x08, 0, true, kKeyBackspace, 0},
        {0x2E, kModShift, true, kKeyDelete, 0},
        {0x24, 0, true, kKeyHome, 0},
        {0x23, kModShift, true, kKeyEnd, 0},
        {0x25, 0, true, kKeyLeft, 0},
        {0x27, 0, true, kKeyRight, 0},
        {0x26, 0, true, kKeyUp, 0},
        {0x28, 0, true, kKeyDown, 0},
        {0x09, 0, true, kKeyTab, 0},
        {'A', kModControl, true, kKeyNone, U'a'},
        {'C', kModControl | kModShift, true, kKeyNone, U'c'},
        {'A', 0, false, kKeyNone, 0},                        // comes as WM_CHAR
        {'Q', kModControl | kModAlt, false, kKeyNone, 0},    // AltGr: a character follows
        {'1', kModControl, false, kKeyNone, 0},
        {0x10, kModShift, false, kKeyNone, 0},               // Shift alone
        {0x70, 0, false, kKeyNone, 0},                       // F1
    };
    for (const Case& c : cases) {
        // Start values the translation must overwrite, so an unwritten output is caught; they are
        // checked only when the key is handled.
        int key = -1;
        char32_t character = 1;
        EXPECT_EQ(win32TranslateVirtualKey(c.vk, c.modifiers, key, character), c.handled) << c.vk;
        if (c.handled) {
            EXPECT_EQ(key, c.key) << c.vk;
            EXPECT_EQ(character, c.character) << c.vk;
        }
    }
}

TEST(Win32Keys, CharactersJoinSurrogatesAndDropControlCodes) {
    // One decoder through the whole test, since a high surrogate is held until the next unit
    // arrives.
    Win32CharDecoder decoder;
    char32_t c = 0;
    EXPECT_TRUE(decoder.feed(u'x', c));
    EXPECT_EQ(c, U'x');
    EXPECT_TRUE(decoder.feed(0xE9, c));
    EXPECT_EQ(c, U'\u00e9');
    // C0 codes, DEL and a C1 code all give no character.
    for (uint16_t control : {0x08, 0x0D, 0x1B, 0x01, 0x7F, 0x9B}) EXPECT_FALSE(decoder.feed(control, c));
    // A high half alone gives nothing yet; the low half that follows completes the code point.
    EXPECT_FALSE(decoder.feed(0xD83C, c));
    EXPECT_TRUE(decoder.feed(0xDFB9, c));
    EXPECT_EQ(c, char32_t(0x1F3B9));
    EXPECT_FALSE(decoder.feed(0xDFB9, c));  // a low half alone
    // The high half left waiting is dropped, and the plain unit after it still comes through.
    EXPECT_FALSE(decoder.feed(0xD83C, c));  // a high half, then a plain unit
    EXPECT_TRUE(decoder.feed(u'y', c));
    EXPECT_EQ(c, U'y');
}

TEST(Win32Keys, AltGrIsNoModifierOfTheCharacterItTypes) {
    // With the fourth flag set, Control and Alt together drop out while Shift stays; Control
    // without Alt is kept, and without the fourth flag both stay.
    EXPECT_EQ(win32Modifiers(false, true, true, true), 0);
    EXPECT_EQ(win32Modifiers(true, true, true, true), kModShift);
    EXPECT_EQ(win32Modifiers(false, true, true, false), kModControl | kModAlt);
    EXPECT_EQ(win32Modifiers(true, true, false, true), kModShift | kModControl);
}

}  // namespace
