// What a window back end reports to the toolkit: mouse, wheel and keys in
// frame coordinates, with no window-system type in sight.
#pragma once

#include <cstdint>

enum class InputType { MouseDown, MouseUp, MouseMove, Wheel, KeyDown, FocusLost };

enum Modifier : int { kModShift = 1, kModControl = 2, kModAlt = 4 };

enum MouseButton : int { kButtonNone = 0, kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3 };

// Keys the controls care about; a printable key arrives as `character`
// with `key` = kKeyNone.
enum Key : int {
    kKeyNone = 0,
    kKeyReturn,
    kKeyEscape,
    kKeyBackspace,
    kKeyDelete,
    kKeyHome,
    kKeyEnd,
    kKeyLeft,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyTab,
};

struct InputEvent {
    InputType type = InputType::MouseMove;
    int x = 0, y = 0;          // pixels, frame coordinates
    int button = kButtonNone;  // MouseDown / MouseUp
    int modifiers = 0;         // Modifier bits held during the event
    float wheelY = 0;          // notches, positive = away from the user (up)
    float wheelX = 0;          // notches, positive = right
    int key = kKeyNone;        // KeyDown
    char32_t character = 0;    // KeyDown of a printable key, else 0
};
