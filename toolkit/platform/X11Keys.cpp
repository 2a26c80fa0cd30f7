#include "toolkit/platform/X11Keys.h"

#include "toolkit/platform/InputEvent.h"

// The extension's protocol header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <utility>

namespace {

constexpr uint16_t kStateShift = 1 << 0;
constexpr uint16_t kStateControl = 1 << 2;
constexpr uint16_t kStateMod1 = 1 << 3;

}  // namespace

X11Keyboard::X11Keyboard(xcb_connection_t* connection) : connection(connection) {
    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    &firstXkbEvent, nullptr)) {
        // Keymaps come from the server whole: no files, no environment.
        context = xkb_context_new(static_cast<xkb_context_flags>(
            XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    }
    if (context) {
        // Once a client uses the extension, the server tells it of a new
        // keymap (another layout) or a changed one (a program binding a
        // keysym to a spare key code) through the extension's events only.
        const uint16_t parts =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
            XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
            XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
            XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        xcb_xkb_select_events_details_t details{};
        details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
        xcb_xkb_select_events_aux(
            connection, XCB_XKB_ID_USE_CORE_KBD,
            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0, 0, parts,
            parts, &details);
        loadKeymap();
    }
    if (!state)
        loadCoreMapping();
}

X11Keyboard::X11Keyboard(xkb_keymap* keymap)
    : keymap(xkb_keymap_ref(keymap)), state(xkb_state_new(keymap)) {}

X11Keyboard::X11Keyboard(int minKeycode, int keysymsPerKeycode, std::vector<uint32_t> keysyms)
    : minKeycode(minKeycode), keysymsPerKeycode(keysymsPerKeycode),
      coreKeysyms(std::move(keysyms)) {}

X11Keyboard::~X11Keyboard() {
    // No requests here: the connection may be closed already.
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

void X11Keyboard::loadKeymap() {
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return;
    xkb_keymap* newKeymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!newKeymap)
        return;  // keep the keymap we have
    xkb_state* newState = xkb_x11_state_new_from_device(newKeymap, connection, device);
    if (!newState) {
        xkb_keymap_unref(newKeymap);
        return;
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    keymap = newKeymap;
    state = newState;
}

void X11Keyboard::loadCoreMapping() {
    if (!connection)
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    minKeycode = setup->min_keycode;
    keysymsPerKeycode = 0;
    coreKeysyms.clear();
    if (reply) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        keysymsPerKeycode = reply->keysyms_per_keycode;
        coreKeysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
}

bool X11Keyboard::handleEvent(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        // With the extension in use, its own events tell of every change.
        auto* e = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (!context && e->request != XCB_MAPPING_POINTER)
            loadCoreMapping();
        return true;
    }
    if (!context || type != firstXkbEvent)
        return false;
    // The extension's events share one code and tell their kind in the
    // second byte.
    const uint8_t xkbType = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->xkbType;
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
        loadKeymap();
    return true;
}

uint32_t X11Keyboard::keysym(uint8_t keycode, uint16_t eventState) {
    if (state) {
        // The event's state is the one the server looked the key up with;
        // taking it whole also covers changes made while another program
        // had the keyboard.
        const xkb_layout_index_t group = (eventState >> 13) & 3;
        xkb_state_update_mask(state, eventState & 0xff, 0, 0, 0, 0, group);
        return xkb_state_key_get_one_sym(state, keycode);
    }
    // The core mapping: its first column, or its second with Shift (a lone
    // letter stands for both its cases). No AltGr, no Num Lock.
    const int index = keycode - minKeycode;
    const int per = keysymsPerKeycode;
    if (per <= 0 || index < 0 || static_cast<size_t>(index + 1) * per > coreKeysyms.size())
        return 0;
    const uint32_t* syms = &coreKeysyms[static_cast<size_t>(index) * per];
    if (eventState & kStateShift)
        return per > 1 && syms[1] ? syms[1] : xkb_keysym_to_upper(syms[0]);
    return syms[0];
}

bool x11TranslateKeysym(uint32_t keysym, int& key, char32_t& character) {
    key = kKeyNone;
    character = 0;
    switch (keysym) {
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: key = kKeyReturn; return true;
    case XKB_KEY_Escape: key = kKeyEscape; return true;
    case XKB_KEY_BackSpace: key = kKeyBackspace; return true;
    case XKB_KEY_Delete: case XKB_KEY_KP_Delete: key = kKeyDelete; return true;
    case XKB_KEY_Home: case XKB_KEY_KP_Home: key = kKeyHome; return true;
    case XKB_KEY_End: case XKB_KEY_KP_End: key = kKeyEnd; return true;
    case XKB_KEY_Left: case XKB_KEY_KP_Left: key = kKeyLeft; return true;
    case XKB_KEY_Right: case XKB_KEY_KP_Right: key = kKeyRight; return true;
    case XKB_KEY_Up: case XKB_KEY_KP_Up: key = kKeyUp; return true;
    case XKB_KEY_Down: case XKB_KEY_KP_Down: key = kKeyDown; return true;
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: key = kKeyTab; return true;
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
