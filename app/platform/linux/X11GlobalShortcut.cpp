// SPDX-License-Identifier: MIT
#include "platform/linux/X11GlobalShortcut.h"

// xcb/xkb.h names a field "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>

namespace pippet {

namespace {

// The lock modifiers a grab must ignore: CapsLock and NumLock (Mod2 on every common layout).
constexpr std::uint16_t lockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Alt is taken as Mod1 and super as Mod4. Control with alt, for example, gives 4 | 8 = 12.
std::uint16_t xMask(std::uint32_t modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & GlobalShortcut::shift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & GlobalShortcut::control) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & GlobalShortcut::alt) mask |= XCB_MOD_MASK_1;
    if (modifiers & GlobalShortcut::super) mask |= XCB_MOD_MASK_4;
    return mask;
}

}  // namespace

// Uses connect(), not X11Connection::open(), because readEvents() takes every event off the queue
// and would swallow Qt's own on a shared connection.
std::unique_ptr<X11GlobalShortcut> X11GlobalShortcut::open(const QByteArray& display) {
    std::shared_ptr<X11Connection> x11 = X11Connection::connect(display);
    if (!x11) return nullptr;
    return std::unique_ptr<X11GlobalShortcut>(new X11GlobalShortcut(std::move(x11)));
}

// Without XKB, m_xkb stays null, loadKeymap() does nothing and keycodesOf() finds no key, so
// grab() reports failure instead of grabbing.
X11GlobalShortcut::X11GlobalShortcut(std::shared_ptr<X11Connection> x11)
    : m_x11(std::move(x11)), m_connection(m_x11->get()), m_root(m_x11->root()) {
    // A held key then repeats presses only, with one release at the end.
    if (xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        // By default the server sends a release and a press for each repeat, which would flip
        // m_down and call onRelease() and onPress() over and over while the key is held.
        const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        std::free(xcb_xkb_per_client_flags_reply(
            m_connection,
            xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
        m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    }
    // No events are selected on the root window: a grabbed key is reported to the grabbing client
    // without any mask.
    const uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11GlobalShortcut::~X11GlobalShortcut() {
    // The notifier's handler captures this object, so it goes first. The grabs end when the
    // connection closes with m_x11.
    m_notifier.reset();
    if (m_keymap) xkb_keymap_unref(m_keymap);
    if (m_xkb) xkb_context_unref(m_xkb);
}

void X11GlobalShortcut::loadKeymap() {
    if (!m_xkb) return;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(m_connection);
    if (device < 0) return;
    // The old keymap is dropped only once a new one was built, so a failed reload keeps the last
    // good one.
    if (xkb_keymap* keymap = xkb_x11_keymap_new_from_device(m_xkb, m_connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
        if (m_keymap) xkb_keymap_unref(m_keymap);
        m_keymap = keymap;
    }
}

std::vector<xcb_keycode_t> X11GlobalShortcut::keycodesOf(std::uint32_t keysym) const {
    std::vector<xcb_keycode_t> codes;
    if (!m_keymap) return codes;
    const xkb_keycode_t min = xkb_keymap_min_keycode(m_keymap);
    // Core X keycodes are 8 bits wide, so anything above 255 could not be grabbed and would be
    // truncated by the cast below.
    const xkb_keycode_t max = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap), 255);
    const xkb_keysym_t lower = xkb_keysym_to_lower(keysym);
    for (xkb_keycode_t code = min; code <= max; ++code) {
        const xkb_keysym_t* syms = nullptr;
        // Looks only at the first layout and its unshifted level. Both sides are compared in lower
        // case, so the keysyms for "A" and "a" find the same key.
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i)
            if (xkb_keysym_to_lower(syms[i]) == lower) {
                codes.push_back(static_cast<xcb_keycode_t>(code));
                break;
            }
    }
    return codes;
}

// Replaces the current shortcut: the old grab goes first, while m_mask still holds the modifiers
// it was made with. Several keys may carry the keysym, and the call succeeds only if each of them
// is grabbed under every lock state.
bool X11GlobalShortcut::grab(std::uint32_t keysym, std::uint32_t modifiers) {
    ungrab();
    loadKeymap();
    const std::vector<xcb_keycode_t> codes = keycodesOf(keysym);
    const std::uint16_t mask = xMask(modifiers);
    QByteArray failure;
    if (codes.empty()) failure = "no key on this keyboard types it";
    for (xcb_keycode_t code : codes) {
        for (std::uint16_t locks : lockMasks) {
            // The server matches modifiers exactly, so each lock state needs its own grab: mask 12
            // is grabbed as 12, 14, 28 and 30. The checked request waits for the server's verdict.
            xcb_generic_error_t* error = xcb_request_check(
                m_connection, xcb_grab_key_checked(m_connection, 0, m_root, mask | locks, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error) {
                std::free(error);
                failure = "another program holds it";
            }
        }
        m_keycodes.push_back(code);
    }
    // Set before the failure path below, since ungrab() needs this mask to take back the grabs
    // that did succeed.
    m_mask = mask;
    if (failure.isEmpty()) {
        // Forgetting the last report lets the same failure be printed again after a success in
        // between.
        m_reported.clear();
        return true;
    }
    ungrab();
    const QByteArray name = keyText(keysym).toUtf8();
    const QByteArray line = "Pippet: the hot key (" + (name.isEmpty() ? QByteArray::number(keysym, 16) : name) +
                            ") cannot be registered: " + failure;
    // Once per shortcut, not at every retry.
    if (line != m_reported) std::fprintf(stderr, "%s\n", line.constData());
    m_reported = line;
    return false;
}

void X11GlobalShortcut::ungrab() {
    for (xcb_keycode_t code : m_keycodes)
        for (std::uint16_t locks : lockMasks) xcb_ungrab_key(m_connection, code, m_root, m_mask | locks);
    // Ungrabbing has no reply to wait for, so the requests would otherwise stay in xcb's output
    // buffer.
    xcb_flush(m_connection);
    m_keycodes.clear();
    if (m_down) {
        // A release that can no longer arrive.
        m_down = false;
        onRelease();
    }
}

QString X11GlobalShortcut::keyText(std::uint32_t keysym) const {
    char text[16] = {};
    const int size = xkb_keysym_to_utf8(keysym, text, sizeof text);
    // The size includes the terminating zero, so 1 or less means no text. Return yields a control
    // character, which is not printable, and is therefore reported as hexadecimal ff0d.
    if (size <= 1) return {};
    const QString value = QString::fromUtf8(text);
    return value.at(0).isPrint() ? value : QString();
}

// Turns key events into one onPress() and one onRelease() per hold, with m_down dropping the
// repeated presses. Only the keycode is compared, not the modifiers, so the release still counts
// when the user lets go of Control before the key.
void X11GlobalShortcut::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            bool ours = false;
            for (xcb_keycode_t code : m_keycodes) ours = ours || code == key->detail;
            if (ours && type == XCB_KEY_PRESS && !m_down) {
                m_down = true;
                onPress();
            } else if (ours && type == XCB_KEY_RELEASE && m_down) {
                m_down = false;
                onRelease();
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            loadKeymap();
        }
        std::free(event);
    }
}

}  // namespace pippet
