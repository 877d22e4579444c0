// SPDX-License-Identifier: MIT
#include "platform/linux/X11OutsideClickMonitor.h"

#include <xcb/xinput.h>

#include <vector>

#include "platform/linux/XcbReply.h"

namespace pippet {

namespace {

// Reports left and right button presses that land outside the program's own windows. open() makes
// a private connection and accepts it only with XInput 2.2. start() selects raw presses on the
// root window and watches the socket, and from then on readEvents() drains the queue, asks
// onOwnWindow() about each matching press and calls the handler for the rest. The handler runs
// synchronously inside readEvents(), so its first call can come before start() returns.
constexpr uint32_t leftButton = 1;
constexpr uint32_t rightButton = 3;
// Windows nest only a few levels deep; a bound keeps a broken server from looping us.
constexpr int maxDepth = 32;

}  // namespace

std::unique_ptr<X11OutsideClickMonitor> X11OutsideClickMonitor::open(const QByteArray& display) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    // A failed xcb_connect still hands back a connection object, which has to be released with
    // xcb_disconnect.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // `screen` comes from the display name: ":0.1" gives 1, hence one step. If the server has
    // fewer screens, rem reaches 0 and the connection is refused below.
    for (int i = 0; screens.rem > 0 && i < screen; ++i) xcb_screen_next(&screens);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    bool usable = screens.rem > 0 && extension && extension->present;
    if (usable) {
        // 2.2: raw events are delivered to the root window even while a client holds a grab.
        XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
        usable = version &&
                 (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2));
    }
    if (!usable) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11OutsideClickMonitor>(
        new X11OutsideClickMonitor(connection, screens.data->root, extension->major_opcode));
}

X11OutsideClickMonitor::X11OutsideClickMonitor(xcb_connection_t* connection, xcb_window_t root,
                                               uint8_t opcode)
    : m_connection(connection), m_root(root), m_opcode(opcode) {}

X11OutsideClickMonitor::~X11OutsideClickMonitor() {
    // The notifier goes first because it watches the socket that xcb_disconnect closes.
    m_notifier.reset();
    xcb_disconnect(m_connection);
}

bool X11OutsideClickMonitor::start(OwnWindow isOwn, Handler handler) {
    if (m_notifier) return false;
    // The request expects the mask words directly behind the header, so the two share one struct;
    // mask_len counts 32-bit words, here one.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    // The checked form waits for the server's verdict. On an error nothing has been stored yet, so
    // start() can be called again.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        m_connection, xcb_input_xi_select_events_checked(m_connection, m_root, 1, &mask.head)));
    if (error) return false;

    // Both callbacks must be in place before readEvents() runs at the end of start(), as it may
    // already use them.
    m_isOwn = std::move(isOwn);
    m_handler = std::move(handler);
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
    // Events may already wait in the connection's queue, where the socket notifier cannot see them.
    readEvents();
    return true;
}

void X11OutsideClickMonitor::readEvents() {
    // The pointer queries below read the socket too and may queue further events: drain until empty.
    for (;;) {
        std::vector<XcbReply<xcb_generic_event_t>> events;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) events.emplace_back(event);
        if (events.empty()) break;
        for (const auto& event : events) {
            // The top bit marks events sent by another client: 0xA3 & 0x7f is 0x23, the generic
            // event code.
            if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
            // Extensions share the generic event code and number their own events, so the type
            // means something only together with the opcode.
            if (generic->extension != m_opcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS) continue;
            const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event.get());
            if (press->detail != leftButton && press->detail != rightButton) continue;
            if (onOwnWindow()) continue;
            if (m_handler) m_handler();
        }
    }
    // A broken connection leaves the socket readable for good, and the notifier would fire without
    // end.
    if (xcb_connection_has_error(m_connection)) m_notifier->setEnabled(false);
}

// Walks down from the root, one query per level, to the child under the pointer. Each level is
// tested because a window manager's frame may lie between the root and our window: root, frame,
// own window takes two queries. A failed query, no further child or the depth limit counts as
// outside.
bool X11OutsideClickMonitor::onOwnWindow() {
    xcb_window_t window = m_root;
    for (int depth = 0; depth < maxDepth; ++depth) {
        XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, window), nullptr));
        if (!pointer || pointer->child == XCB_WINDOW_NONE) return false;
        window = pointer->child;
        if (m_isOwn && m_isOwn(window)) return true;
    }
    return false;
}

}  // namespace pippet
