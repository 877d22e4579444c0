// SPDX-License-Identifier: MIT
#include "platform/linux/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace pippet {

// Supplies an X connection together with its root window, an atom cache and property reads. open()
// borrows Qt's connection or falls back to connect(), and m_owned records which it was, so that
// the destructor closes only what connect() opened. A property read is split into request() and
// reply(), which lets a caller send several requests before waiting; property() does both in one
// go.
std::shared_ptr<X11Connection> X11Connection::open() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* connection = x11->connection()) {
            // Qt connects to the default screen of $DISPLAY.
            int screen = 0;
            if (const char* display = std::getenv("DISPLAY")) {
                const char* dot = std::strrchr(display, '.');
                const char* colon = std::strrchr(display, ':');
                // A dot counts only after the last colon: ":0.1" gives screen 1, while in
                // "my.host:0" the dot is part of the host name and the screen stays 0.
                if (dot && colon && dot > colon) screen = std::atoi(dot + 1);
            }
            return std::shared_ptr<X11Connection>(new X11Connection(connection, false, screen));
        }
    }
    return connect();
}

std::shared_ptr<X11Connection> X11Connection::connect(const QByteArray& display) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        // xcb returns an object even for a failed connection, and it still has to be released.
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    std::shared_ptr<X11Connection> x11(new X11Connection(connection, true, screen));
    if (x11->root() == XCB_WINDOW_NONE) return nullptr;
    return x11;
}

X11Connection::X11Connection(xcb_connection_t* connection, bool owned, int screen)
    : m_connection(connection), m_owned(owned) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A screen number past the last screen leaves m_root at XCB_WINDOW_NONE, which connect() turns
    // into a null result.
    for (int i = 0; screens.rem > 0 && i < screen; ++i) xcb_screen_next(&screens);
    if (screens.rem > 0) m_root = screens.data->root;
}

X11Connection::~X11Connection() {
    if (m_owned) xcb_disconnect(m_connection);
}

xcb_atom_t X11Connection::atom(const std::string& name) {
    if (const auto found = m_atoms.find(name); found != m_atoms.end()) return found->second;
    const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_atom_t result = XCB_ATOM_NONE;
    if (auto* answer = xcb_intern_atom_reply(m_connection, cookie, nullptr)) {
        result = answer->atom;
        std::free(answer);
    }
    // A refusal is stored as well, so a name costs at most one round trip per object.
    m_atoms[name] = result;
    return result;
}

xcb_get_property_cookie_t X11Connection::request(xcb_window_t window, xcb_atom_t property,
                                                 uint32_t maxLongs) {
    // The length counts units of four bytes: 4096 reads at most 16384 bytes, and a longer value is
    // cut there. The first 0 keeps the property on the window.
    return xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, maxLongs);
}

std::optional<X11Connection::Property> X11Connection::reply(xcb_connection_t* connection,
                                                            xcb_get_property_cookie_t cookie) {
    xcb_get_property_reply_t* answer = xcb_get_property_reply(connection, cookie, nullptr);
    if (!answer) return std::nullopt;
    std::optional<Property> result;
    // Type none means the window lacks the property. One that is set but empty still yields a
    // Property, with an empty value.
    if (answer->type != XCB_ATOM_NONE) {
        result = Property{answer->type, answer->format,
                          QByteArray(static_cast<const char*>(xcb_get_property_value(answer)),
                                     xcb_get_property_value_length(answer))};  // in bytes
    }
    std::free(answer);
    return result;
}

std::optional<X11Connection::Property> X11Connection::property(xcb_window_t window, xcb_atom_t property,
                                                               uint32_t maxLongs) {
    return reply(m_connection, request(window, property, maxLongs));
}

std::optional<uint32_t> X11Connection::first32(const std::optional<Property>& property) {
    if (!property || property->format != 32 || property->value.size() < 4) return std::nullopt;
    uint32_t value = 0;
    // Copied because the byte array promises no alignment for a uint32_t. The value is already in
    // this machine's byte order.
    std::memcpy(&value, property->value.constData(), 4);
    return value;
}

}  // namespace pippet
