// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "platform/CompositingMonitor.h"

class QSocketNotifier;

namespace pippet {

// Follows the owner of the _NET_WM_CM_S<screen> selection, which a compositing manager holds while
// it runs. XFixes reports every change of owner, and an owner's exit, on a connection of our own, so
// nothing is polled. Main thread only.
class X11Compositing final : public CompositingMonitor {
    Q_OBJECT

public:
    // Nothing without an X server or the XFixes extension.
    static std::unique_ptr<X11Compositing> open();
    ~X11Compositing() override;

    bool active() const override { return m_active; }

private:
    X11Compositing(xcb_connection_t* connection, xcb_atom_t selection, uint8_t firstEvent);
    bool ownerExists() const;
    void readEvents();

    xcb_connection_t* m_xcb;
    xcb_atom_t m_selection;
    uint8_t m_firstEvent;  // XFixes' first event code
    bool m_active = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace pippet
