// SPDX-License-Identifier: MIT
#include "platform/linux/X11WindowSystem.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/linux/X11Connection.h"

namespace pippet {

namespace {

// Describes and activates other programs' top-level windows through properties that the window
// manager and the programs publish. The constructor looks up the atoms once. windows() takes the
// list from the root window and then collects the details of each entry, while activeWindow() also
// serves activePid() and activate(). icon() prefers the window's own pictures, chosen by
// pickIcon(), and falls back to the desktop entries that applicationName() uses too. Missing or
// malformed properties lead to empty results, not errors.
constexpr uint32_t maxWindows = 1 << 16;
constexpr uint32_t maxIconLongs = 1 << 22;  // 16 MB: several large icon sizes
constexpr uint32_t sourcePager = 2;         // window managers honour pagers without focus-stealing checks

// An absent property or one not made of 32-bit items gives an empty list, which callers treat as
// no data. The bytes are copied, so their alignment does not matter, and a remainder of under four
// bytes is dropped.
std::vector<uint32_t> values32(const std::optional<X11Connection::Property>& property) {
    std::vector<uint32_t> result;
    if (!property || property->format != 32) return result;
    result.resize(static_cast<std::size_t>(property->value.size()) / 4);
    std::memcpy(result.data(), property->value.constData(), result.size() * 4);
    return result;
}

// A window from another machine (ssh -X) names a process id that means nothing here.
bool isLocal(const std::optional<X11Connection::Property>& machine, const std::string& hostName) {
    // No machine name counts as local. Building the QByteArray from the raw pointer stops at the
    // first NUL, so a value stored with a trailing NUL still equals the host name.
    return !machine || machine->value.isEmpty() ||
           QByteArray(machine->value.constData()) == QByteArray::fromStdString(hostName);
}

}  // namespace

struct X11WindowSystem::Atoms {
    xcb_atom_t clientList, clientListStacking, activeWindow, supportingCheck, pid, name, utf8String, icon;
};

X11WindowSystem::X11WindowSystem(std::shared_ptr<X11Connection> connection)
    : m_x(std::move(connection)), m_atoms(std::make_unique<Atoms>()) {
    m_atoms->clientList = m_x->atom("_NET_CLIENT_LIST");
    m_atoms->clientListStacking = m_x->atom("_NET_CLIENT_LIST_STACKING");
    m_atoms->activeWindow = m_x->atom("_NET_ACTIVE_WINDOW");
    m_atoms->supportingCheck = m_x->atom("_NET_SUPPORTING_WM_CHECK");
    m_atoms->pid = m_x->atom("_NET_WM_PID");
    m_atoms->name = m_x->atom("_NET_WM_NAME");
    m_atoms->utf8String = m_x->atom("UTF8_STRING");
    m_atoms->icon = m_x->atom("_NET_WM_ICON");
    // The zeroed buffer and the byte held back keep the name terminated even if it is cut off. If
    // the call fails the host name stays empty, and windows that name a machine count as foreign.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) m_hostName = host;
}

// Defined here because unique_ptr needs the complete Atoms type to destroy it.
X11WindowSystem::~X11WindowSystem() = default;

bool X11WindowSystem::available() const {
    // An EWMH window manager announces itself here; without one there is no client list.
    return X11Connection::first32(m_x->property(m_x->root(), m_atoms->supportingCheck, 1)).value_or(0) != 0;
}

std::vector<TopLevelWindow> X11WindowSystem::windows() const {
    // The stacking list runs bottom to top; the plain list, in mapping order, is the fallback.
    std::vector<uint32_t> ids = values32(m_x->property(m_x->root(), m_atoms->clientListStacking, maxWindows));
    // The result runs from the topmost window down: a stacking list of 5, 8, 9 becomes 9, 8, 5.
    // The fallback list keeps its order.
    if (!ids.empty())
        std::reverse(ids.begin(), ids.end());
    else
        ids = values32(m_x->property(m_x->root(), m_atoms->clientList, maxWindows));

    xcb_connection_t* c = m_x->get();
    struct Pending {
        xcb_get_property_cookie_t pid, wmClass, netName, name, machine;
    };
    // All requests go out before the first reply is awaited. With 40 windows that is 200 requests
    // for roughly one round trip, where asking one by one would take 200.
    std::vector<Pending> pending;
    pending.reserve(ids.size());
    for (const uint32_t id : ids) {
        pending.push_back({m_x->request(id, m_atoms->pid, 1), m_x->request(id, XCB_ATOM_WM_CLASS, 256),
                           m_x->request(id, m_atoms->name, 1024), m_x->request(id, XCB_ATOM_WM_NAME, 1024),
                           m_x->request(id, XCB_ATOM_WM_CLIENT_MACHINE, 64)});
    }
    std::vector<TopLevelWindow> result;
    result.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        TopLevelWindow window;
        window.id = ids[i];
        // All five replies are collected even if a value ends up unused, because an unclaimed
        // reply stays queued in the connection. A window closed in the meantime still gets an
        // entry with its id.
        const auto pid = X11Connection::reply(c, pending[i].pid);
        const auto wmClass = X11Connection::reply(c, pending[i].wmClass);
        const auto netName = X11Connection::reply(c, pending[i].netName);
        const auto name = X11Connection::reply(c, pending[i].name);
        const auto machine = X11Connection::reply(c, pending[i].machine);
        const auto pidValue = X11Connection::first32(pid);
        // The property is unsigned but the field is signed, so 0 and values above 2147483647 are
        // ignored and the field keeps its default.
        if (isLocal(machine, m_hostName) && pidValue && *pidValue > 0 && *pidValue <= INT32_MAX)
            window.pid = int32_t(*pidValue);
        if (wmClass) {
            // The value holds instance and class, each ended by a NUL: "xterm\0XTerm\0" gives
            // "xterm", "XTerm" and an empty part. value() returns an empty array for a part that
            // is not there.
            const QList<QByteArray> parts = wmClass->value.split('\0');
            window.appInstance = QString::fromLocal8Bit(parts.value(0));
            window.appClass = QString::fromLocal8Bit(parts.value(1));
        }
        // The EWMH title wins if it is declared as UTF-8. Otherwise the type of WM_NAME decides:
        // STRING is Latin-1 by definition, other types are read as UTF-8.
        if (netName && netName->type == m_atoms->utf8String)
            window.title = QString::fromUtf8(netName->value);
        else if (name && name->type == XCB_ATOM_STRING)
            window.title = QString::fromLatin1(name->value);
        else if (name)
            window.title = QString::fromUtf8(name->value);
        result.push_back(std::move(window));
    }
    return result;
}

std::optional<WindowId> X11WindowSystem::activeWindow() const {
    const auto id = X11Connection::first32(m_x->property(m_x->root(), m_atoms->activeWindow, 1));
    // Window managers may keep the property and set it to 0 while no window is active.
    if (!id || *id == XCB_WINDOW_NONE) return std::nullopt;
    return *id;
}

std::optional<int32_t> X11WindowSystem::activePid() const {
    // Asked every 50 ms while a send waits: only the active window's own properties are read.
    const auto id = activeWindow();
    if (!id) return std::nullopt;
    const auto pid = m_x->request(*id, m_atoms->pid, 1);
    const auto machine = m_x->request(*id, XCB_ATOM_WM_CLIENT_MACHINE, 64);
    const auto value = X11Connection::first32(X11Connection::reply(m_x->get(), pid));
    // isLocal() stands first so that the machine reply is always collected; behind the process id
    // tests, short-circuiting could leave it in the queue.
    if (!isLocal(X11Connection::reply(m_x->get(), machine), m_hostName) || !value || *value == 0 ||
        *value > INT32_MAX)
        return std::nullopt;
    return int32_t(*value);
}

// True means that the server accepted the message, not that the window manager has acted on it.
// The data fields are the source, a timestamp and the window active until now.
bool X11WindowSystem::activate(WindowId window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_atoms->activeWindow;
    event.data.data32[0] = sourcePager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = activeWindow().value_or(XCB_WINDOW_NONE);
    const auto cookie = xcb_send_event_checked(
        m_x->get(), 0, m_x->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(m_x->get(), cookie);
    std::free(error);
    return error == nullptr;
}

// Walks the pictures once and keeps the best so far. With sides 16, 64, 32 and size 24, it takes
// 16 as the first, 64 because 16 is too small, then 32 because it is still large enough and
// closer.
WindowIcon X11WindowSystem::pickIcon(const std::vector<uint32_t>& values, int size) {
    int bestSide = 0;
    uint32_t bestWidth = 0, bestHeight = 0;
    std::size_t bestAt = 0;
    for (std::size_t at = 0; at + 2 <= values.size();) {
        const uint32_t width = values[at];
        const uint32_t height = values[at + 1];
        // The next picture's position follows from this one's size, so an implausible size ends
        // the walk; what was found before is kept. The limit also bounds the pixel count to 4096 *
        // 4096.
        if (width == 0 || height == 0 || width > 4096 || height > 4096) break;
        const std::size_t count = std::size_t(width) * height;
        // The loop condition guarantees at + 2 <= size, so this subtraction cannot wrap.
        if (values.size() - at - 2 < count) break;  // truncated: the rest is unusable
        const int side = int(std::max(width, height));
        const bool better =
            bestSide == 0 || (bestSide < size ? side > bestSide : side >= size && side < bestSide);
        if (better) {
            bestSide = side;
            bestWidth = width;
            bestHeight = height;
            bestAt = at + 2;
        }
        at += 2 + count;
    }
    WindowIcon best;
    if (bestSide == 0) return best;
    best.width = int(bestWidth);
    best.height = int(bestHeight);
    const auto first = values.begin() + std::ptrdiff_t(bestAt);
    best.argb.assign(first, first + std::ptrdiff_t(std::size_t(bestWidth) * bestHeight));
    return best;
}

WindowIcon X11WindowSystem::icon(WindowId window, int size) const {
    WindowIcon result = pickIcon(values32(m_x->property(window, m_atoms->icon, maxIconLongs)), size);
    // Pixmaps need a running QGuiApplication, so without one the theme is not tried.
    if (!result.isNull() || !qGuiApp) return result;

    // No picture on the window: the icon its desktop entry names, from the icon theme.
    const auto wmClass = m_x->property(window, XCB_ATOM_WM_CLASS, 256);
    if (!wmClass) return result;
    const QList<QByteArray> parts = wmClass->value.split('\0');
    // The class is passed first and the instance second, the reverse of their order in the
    // property.
    const auto entry =
        m_entries.find(QString::fromLocal8Bit(parts.value(1)), QString::fromLocal8Bit(parts.value(0)));
    if (!entry || entry->icon.isEmpty()) return result;
    const QIcon themed = entry->icon.startsWith(u'/') ? QIcon(entry->icon) : QIcon::fromTheme(entry->icon);
    // ARGB32 has the same layout as the window property's pixels, so both sources yield the same
    // kind of data. The size is taken from the image because a theme may supply a smaller picture
    // than asked for; an icon that cannot be loaded gives a null image and an empty result.
    const QImage image = themed.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return result;
    result.width = image.width();
    result.height = image.height();
    result.argb.resize(std::size_t(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(result.argb.data() + std::size_t(y) * image.width(), image.constScanLine(y),
                    std::size_t(image.width()) * 4);
    return result;
}

// Without a matching desktop entry the window class serves as the name, and it may be empty.
QString X11WindowSystem::applicationName(const TopLevelWindow& window) const {
    if (const auto entry = m_entries.find(window.appClass, window.appInstance)) return entry->name;
    return window.appClass;
}

}  // namespace pippet
