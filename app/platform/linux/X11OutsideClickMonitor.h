// SPDX-License-Identifier: MIT
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QSocketNotifier>
#include <memory>

#include "platform/OutsideClickMonitor.h"

namespace pippet {

// XInput 2 raw button presses on the root window: they reach us whichever program the press goes
// to, also while another program holds a grab. The window under the pointer then tells whether the
// press was on one of our own windows (raw events carry no position: the pointer is asked as the
// press is read, a few milliseconds later). Uses a connection of its own, so Qt's event handling is
// left alone and the monitor works whichever platform plugin Qt runs on.
class X11OutsideClickMonitor final : public OutsideClickMonitor {
public:
    // Nothing when there is no X server at `display` ($DISPLAY when empty) or it lacks XInput 2.2.
    static std::unique_ptr<X11OutsideClickMonitor> open(const QByteArray& display = {});
    ~X11OutsideClickMonitor() override;
    X11OutsideClickMonitor(const X11OutsideClickMonitor&) = delete;
    X11OutsideClickMonitor& operator=(const X11OutsideClickMonitor&) = delete;

    bool start(OwnWindow isOwn, Handler handler) override;

private:
    X11OutsideClickMonitor(xcb_connection_t* connection, xcb_window_t root, uint8_t opcode);
    void readEvents();
    bool onOwnWindow();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    uint8_t m_opcode;  // the XInput extension's major opcode
    std::unique_ptr<QSocketNotifier> m_notifier;
    OwnWindow m_isOwn;
    Handler m_handler;
};

}  // namespace pippet
