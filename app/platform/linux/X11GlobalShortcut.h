// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QSocketNotifier>

#include <memory>
#include <vector>

#include "platform/GlobalShortcut.h"
#include "platform/linux/X11Connection.h"

struct xkb_context;
struct xkb_keymap;

namespace pippet {

// The global shortcut as a passive key grab on the root window (the key with and without CapsLock
// and NumLock), read on a connection of its own so Qt's event handling is left alone. The server's
// detectable auto-repeat makes a held key send presses only; repeated presses are dropped, so a
// hold is one press and one release.
class X11GlobalShortcut final : public GlobalShortcut {
public:
    // Nothing when there is no X server at `display` ($DISPLAY when empty).
    static std::unique_ptr<X11GlobalShortcut> open(const QByteArray& display = {});
    ~X11GlobalShortcut() override;
    X11GlobalShortcut(const X11GlobalShortcut&) = delete;
    X11GlobalShortcut& operator=(const X11GlobalShortcut&) = delete;

    bool grab(std::uint32_t keysym, std::uint32_t modifiers) override;
    void ungrab() override;
    QString keyText(std::uint32_t keysym) const override;

private:
    explicit X11GlobalShortcut(std::shared_ptr<X11Connection> x11);
    void readEvents();
    void loadKeymap();
    std::vector<xcb_keycode_t> keycodesOf(std::uint32_t keysym) const;

    std::shared_ptr<X11Connection> m_x11;
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xkb_context* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<xcb_keycode_t> m_keycodes;  // grabbed
    std::uint16_t m_mask = 0;
    bool m_down = false;
    QByteArray m_reported;  // the last grab failure written to standard error
};

}  // namespace pippet
