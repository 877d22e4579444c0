// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pippet {

// One connection to the X server with the atoms the adapters use. Borrows Qt's connection when
// Qt runs on xcb (so requests stay ordered with Qt's own, the clipboard's among them); otherwise
// owns a connection to $DISPLAY.
class X11Connection {
public:
    // Nothing when there is no X server to talk to.
    static std::shared_ptr<X11Connection> open();
    // A connection of its own to `display` ($DISPLAY when empty), whatever Qt runs on; nothing when
    // the server does not answer.
    static std::shared_ptr<X11Connection> connect(const QByteArray& display = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    bool ownsConnection() const { return m_owned; }

    // Interned once; XCB_ATOM_NONE when the server refuses.
    xcb_atom_t atom(const std::string& name);

    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        uint8_t format = 0;
        QByteArray value;
    };
    static std::optional<Property> reply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);
    xcb_get_property_cookie_t request(xcb_window_t window, xcb_atom_t property, uint32_t maxLongs = 4096);
    std::optional<Property> property(xcb_window_t window, xcb_atom_t property, uint32_t maxLongs = 4096);
    // The first 32-bit value of a property (a window id or a cardinal).
    static std::optional<uint32_t> first32(const std::optional<Property>& property);

private:
    X11Connection(xcb_connection_t* connection, bool owned, int screen);

    xcb_connection_t* m_connection;
    bool m_owned;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> m_atoms;
};

}  // namespace pippet
