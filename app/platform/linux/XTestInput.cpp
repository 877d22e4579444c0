// SPDX-License-Identifier: MIT
#include "platform/linux/XTestInput.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

#include "platform/linux/X11Connection.h"

namespace pippet {

namespace {

// Types a key chord through the XTEST extension, as if it came from the keyboard. press() has
// keycodeOf() translate the key and its modifiers before it posts any event, so a failed lookup
// cannot leave a modifier held down.
constexpr uint32_t keyControlL = 0xffe3;
constexpr uint32_t keyShiftL = 0xffe1;
constexpr uint32_t keyAltL = 0xffe9;

}  // namespace

XTestInput::XTestInput(std::shared_ptr<X11Connection> connection) : m_x(std::move(connection)) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_x->get(), &xcb_test_id);
    m_available = extension && extension->present;
}

std::optional<uint8_t> XTestInput::keycodeOf(uint32_t keysym) const {
    xcb_connection_t* c = m_x->get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    // Keycodes 8 to 255, for example, make 248, which fits the eight bits the request allows.
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    // Read afresh each time: the user may switch layouts at any moment.
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    if (!mapping) return std::nullopt;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping);
    std::optional<uint8_t> result;
    // The table is searched column by column, so a key that gives the symbol unshifted wins over
    // one that has it on a higher level. With 7 symbols per key and a first keycode of 8, index
    // 210 is column 0 of key 30, which is keycode 38.
    for (int column = 0; column < perKey && !result; ++column) {
        for (int key = 0; key * perKey + column < total; ++key) {
            if (syms[key * perKey + column] == keysym) {
                result = uint8_t(first + key);
                break;
            }
        }
    }
    std::free(mapping);
    return result;
}

bool XTestInput::press(const KeyChord& chord) {
    if (!m_available) return false;
    const auto key = keycodeOf(chord.keysym);
    if (!key) return false;
    std::vector<uint8_t> modifiers;
    for (const auto& [flag, keysym] :
         {std::pair{KeyChord::control, keyControlL}, std::pair{KeyChord::shift, keyShiftL},
          std::pair{KeyChord::alt, keyAltL}}) {
        if (!(chord.modifiers & flag)) continue;
        const auto code = keycodeOf(keysym);
        if (!code) return false;
        modifiers.push_back(*code);
    }
    xcb_connection_t* c = m_x->get();
    const auto post = [&](uint8_t type, uint8_t code) {
        xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    };
    for (const uint8_t code : modifiers) post(XCB_KEY_PRESS, code);
    post(XCB_KEY_PRESS, *key);
    post(XCB_KEY_RELEASE, *key);
    // Modifiers are released in reverse: Ctrl+Shift+V lets go of V, then Shift, then Ctrl.
    for (auto code = modifiers.rbegin(); code != modifiers.rend(); ++code) post(XCB_KEY_RELEASE, *code);
    // A round trip: the server has taken every event before this returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // True means that the connection held, not that a program reacted to the keys.
    return !xcb_connection_has_error(c);
}

}  // namespace pippet
