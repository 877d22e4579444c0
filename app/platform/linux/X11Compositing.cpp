// SPDX-License-Identifier: MIT
#include "platform/linux/X11Compositing.h"

#include <xcb/xfixes.h>

#include <QSocketNotifier>

#include <cstdlib>
#include <string>

#include "platform/linux/XcbReply.h"

namespace pippet {

// Tracks whether anyone owns the compositing selection of the default screen. open() checks for
// XFixes and subscribes to owner changes before the constructor reads the first state, so no
// change slips in between. From then on the socket notifier drives readEvents(), which asks
// ownerExists() again and emits changed() only when the answer differs from m_active.
std::unique_ptr<X11Compositing> X11Compositing::open() {
    int screenNumber = 0;
    xcb_connection_t* xcb = xcb_connect(nullptr, &screenNumber);
    if (!xcb || xcb_connection_has_error(xcb)) {
        if (xcb) xcb_disconnect(xcb);
        return nullptr;
    }
    // This reply belongs to xcb's cache for the connection, so it must not be freed.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(xcb, &xcb_xfixes_id);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    // Screen 0 gives "_NET_WM_CM_S0", 13 bytes sent without a terminator. The 0 for only_if_exists
    // creates the atom if needed, so a compositor that starts later is still noticed.
    const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        xcb, xcb_intern_atom(xcb, 0, uint16_t(name.size()), name.c_str()), nullptr)};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!xfixes || !xfixes->present || !atom || !screens.rem) {
        xcb_disconnect(xcb);
        return nullptr;
    }
    // The extension answers only once its version is asked.
    const XcbReply<xcb_xfixes_query_version_reply_t> version{xcb_xfixes_query_version_reply(
        xcb, xcb_xfixes_query_version(xcb, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr)};
    if (!version) {
        xcb_disconnect(xcb);
        return nullptr;
    }
    xcb_xfixes_select_selection_input(xcb, screens.data->root, atom->atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(xcb);
    return std::unique_ptr<X11Compositing>(new X11Compositing(xcb, atom->atom, xfixes->first_event));
}

X11Compositing::X11Compositing(xcb_connection_t* connection, xcb_atom_t selection, uint8_t firstEvent)
    : m_xcb(connection), m_selection(selection), m_firstEvent(firstEvent) {
    m_active = ownerExists();
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_xcb), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11Compositing::readEvents);
}

X11Compositing::~X11Compositing() {
    // The notifier watches the connection's descriptor, so it has to go before the disconnect
    // closes it.
    m_notifier.reset();
    xcb_disconnect(m_xcb);
}

bool X11Compositing::ownerExists() const {
    const XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(m_xcb, xcb_get_selection_owner(m_xcb, m_selection), nullptr)};
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11Compositing::readEvents() {
    bool ownerChanged = false;
    // The queue is drained completely: xcb may read several events from the socket at once, and
    // the notifier does not fire for those already in memory.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
        if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) ownerChanged = true;
        std::free(event);
    }
    // A closed socket stays readable, so an enabled notifier would keep firing.
    if (xcb_connection_has_error(m_xcb)) {
        // The X server is gone: so is every window this would shape.
        m_notifier->setEnabled(false);
        return;
    }
    if (!ownerChanged) return;
    // Asked again rather than read from the event: of several changes in a row only the last counts.
    const bool now = ownerExists();
    // An owner that left and was replaced within one batch ends here without a signal.
    if (now == m_active) return;
    m_active = now;
    emit changed(now);
}

}  // namespace pippet
