// SPDX-License-Identifier: MIT
#include "platform/linux/X11PanelDecorator.h"

#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/linux/X11Connection.h"

namespace pippet {

namespace {

// Marks windows as panels for the window manager and asks for blur behind them. decorate() acts at
// once and installs this object as an event filter; each later Show writes the properties before
// mapping and sends the matching requests from a zero timer afterwards. Both routes are needed
// because a window manager reads the properties when it takes a window on and expects client
// messages after that. blurBehind() is independent of this and sets a property of its own. xcb
// only queues requests, so whatever is sent gets flushed at the end.
constexpr uint32_t allDesktops = 0xFFFFFFFF;
constexpr uint32_t stateAdd = 1;      // _NET_WM_STATE_ADD
constexpr uint32_t sourceNormal = 1;  // request from an ordinary application

// writeProperties() loops over this list, but sendRequests() picks the entries by index, so a
// change in length has to be made there too.
const std::array<const char*, 3> panelStates = {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                                                "_NET_WM_STATE_SKIP_PAGER"};

}  // namespace

std::unique_ptr<X11PanelDecorator> X11PanelDecorator::open() {
    auto connection = X11Connection::open();
    // Past these tests the other methods use m_x and its root without checking them again.
    if (!connection || connection->ownsConnection() || connection->root() == XCB_WINDOW_NONE) return nullptr;
    return std::unique_ptr<X11PanelDecorator>(new X11PanelDecorator(std::move(connection)));
}

X11PanelDecorator::X11PanelDecorator(std::shared_ptr<X11Connection> connection)
    : m_x(std::move(connection)) {}

X11PanelDecorator::~X11PanelDecorator() = default;

void X11PanelDecorator::decorate(QWindow& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (window.isVisible())
        sendRequests(id);
    else
        writeProperties(id);
    // Decorating the same window twice does no harm: Qt keeps a filter object only once per
    // watched object.
    window.installEventFilter(this);
}

// Returns false on every path, so the window still handles its own events.
bool X11PanelDecorator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        // Qt sends Show before it maps the window and keeps the states it finds on it.
        const auto id = static_cast<xcb_window_t>(window->winId());
        writeProperties(id);
        // The window manager may clear them as it finishes the last hide; asked again once the
        // map request is out, they hold either way.
        QTimer::singleShot(0, this, [this, guard = QPointer<QWindow>(window)] {
            // By the time the timer fires the window may be destroyed, which clears the guard, or
            // hidden again. The id is read anew because Qt may have recreated the native window.
            // With `this` as context, the call is dropped if the decorator is gone.
            if (guard && guard->isVisible()) sendRequests(static_cast<xcb_window_t>(guard->winId()));
        });
    }
    return false;
}

void X11PanelDecorator::blurBehind(QWindow& window, const QRegion& region) {
    xcb_connection_t* xcb = m_x->get();
    const xcb_atom_t blur = m_x->atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
    if (blur == XCB_ATOM_NONE) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // An empty value would blur the whole window: no region, no property.
    if (region.isEmpty()) {
        xcb_delete_property(xcb, id, blur);
        xcb_flush(xcb);
        return;
    }
    const double scale = window.devicePixelRatio();
    std::vector<uint32_t> rects;
    for (const QRect& rect : region) {
        // The property counts device pixels. Positions are truncated and sizes rounded up: at
        // scale 1.5, x 3 and width 5 become x 4 and width 8.
        const QRect pixels(QPoint(int(rect.x() * scale), int(rect.y() * scale)),
                           QSize(int(std::ceil(rect.width() * scale)), int(std::ceil(rect.height() * scale))));
        // The property's values are unsigned, so a negative position is raised to 0; cast
        // directly, -4 would turn into 4294967292.
        rects.insert(rects.end(), {uint32_t(std::max(0, pixels.x())), uint32_t(std::max(0, pixels.y())),
                                   uint32_t(pixels.width()), uint32_t(pixels.height())});
    }
    // The length counts 32-bit values, four to a rectangle, so two rectangles give 8.
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32,
                        static_cast<uint32_t>(rects.size()), rects.data());
    xcb_flush(xcb);
}

void X11PanelDecorator::writeProperties(xcb_window_t window) {
    xcb_connection_t* xcb = m_x->get();
    const xcb_atom_t netWmState = m_x->atom("_NET_WM_STATE");
    const xcb_atom_t netWmDesktop = m_x->atom("_NET_WM_DESKTOP");
    if (netWmState == XCB_ATOM_NONE || netWmDesktop == XCB_ATOM_NONE) return;

    // Keep the states already there (Qt's own, such as above).
    std::vector<xcb_atom_t> states;
    const auto current = m_x->property(window, netWmState);
    // A missing property, or one of another type or format, leaves the list empty and only the
    // panel states are written.
    if (current && current->type == XCB_ATOM_ATOM && current->format == 32) {
        states.resize(std::size_t(current->value.size()) / sizeof(xcb_atom_t));
        std::memcpy(states.data(), current->value.constData(), states.size() * sizeof(xcb_atom_t));
    }
    // This runs on each Show, so states already present are skipped to keep the list from growing.
    for (const char* name : panelStates) {
        const xcb_atom_t state = m_x->atom(name);
        if (state != XCB_ATOM_NONE && std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    }
    // Replacing is right here because the list already contains the states read above.
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    xcb_flush(xcb);
}

void X11PanelDecorator::sendRequests(xcb_window_t window) {
    xcb_connection_t* xcb = m_x->get();
    // `window` names the panel, but the event goes to the root with the substructure masks, which
    // is how it reaches the window manager. The memset clears the fields that are not set, as all
    // 32 bytes are sent.
    const auto send = [&](xcb_atom_t type, std::array<uint32_t, 5> data) {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof(message));
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(xcb, 0, m_x->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    };
    const xcb_atom_t netWmState = m_x->atom("_NET_WM_STATE");
    const xcb_atom_t netWmDesktop = m_x->atom("_NET_WM_DESKTOP");
    // The data holds the action, up to two states and then the source. With three states, the
    // second request leaves its second slot at none.
    if (netWmState != XCB_ATOM_NONE) {
        // Two states per request at most.
        send(netWmState, {stateAdd, m_x->atom(panelStates[0]), m_x->atom(panelStates[1]), sourceNormal, 0});
        send(netWmState, {stateAdd, m_x->atom(panelStates[2]), XCB_ATOM_NONE, sourceNormal, 0});
    }
    // Here the source follows the desktop directly, in second place instead of fourth.
    if (netWmDesktop != XCB_ATOM_NONE) send(netWmDesktop, {allDesktops, sourceNormal, 0, 0, 0});
    xcb_flush(xcb);
}

}  // namespace pippet
