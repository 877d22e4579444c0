// SPDX-License-Identifier: MIT
#include "session/TerminalTab.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

namespace pippet {

namespace {

const QString konsoleWindowInterface = QStringLiteral("org.kde.konsole.Window");
const QString gtkActions = QStringLiteral("org.gtk.Actions");

bool isOwn(const std::vector<TopLevelWindow>& own, WindowId window) {
    return std::any_of(own.begin(), own.end(), [&](const TopLevelWindow& w) { return w.id == window; });
}

std::optional<WindowId> windowNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const qulonglong value = QString::fromStdString(*text).toULongLong(&ok);
    if (!ok || value == 0 || value > 0xffffffffULL) return std::nullopt;
    return WindowId(value);
}

// kitty's protocol carries the client's version; any version it knows is accepted.
QByteArray kittyCommand(const char* command, const QJsonObject& payload = {}) {
    QJsonObject object{{QStringLiteral("cmd"), QString::fromLatin1(command)},
                       {QStringLiteral("version"), QJsonArray{0, 26, 0}}};
    if (!payload.isEmpty()) object.insert(QStringLiteral("payload"), payload);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

const TabFocus unanswered{TabFocus::Outcome::unanswered, std::nullopt};

// kitty answers {"ok": true, "data": ...}; a refusal (remote control off, a password asked for)
// is {"ok": false, "error": ...}.
std::optional<QJsonValue> kittyAnswer(const std::optional<QByteArray>& answer) {
    if (!answer) return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*answer).object();
    if (!object.value(QStringLiteral("ok")).toBool()) return std::nullopt;
    return object.value(QStringLiteral("data"));
}

// A terminal whose own action brings the tab and its window forward.
std::optional<TabFocus> raisedBy(const TerminalReply<QVariantList>& reply) {
    if (!reply.answered()) return unanswered;
    if (!reply) return std::nullopt;
    return TabFocus{TabFocus::Outcome::raised, std::nullopt};
}

}  // namespace

TerminalTab::Kind TerminalTab::kindOf(const QString& appClass) {
    const QString name = appClass.toLower();
    if (name == QLatin1String("xterm") || name == QLatin1String("uxterm")) return Kind::xterm;
    if (name == QLatin1String("konsole")) return Kind::konsole;
    if (name == QLatin1String("kitty")) return Kind::kitty;
    if (name == QLatin1String("tilix")) return Kind::tilix;
    if (name == QLatin1String("gnome-terminal") || name == QLatin1String("gnome-terminal-server"))
        return Kind::gnomeTerminal;
    if (name == QLatin1String("xfce4-terminal")) return Kind::xfce4Terminal;
    if (name == QLatin1String("alacritty")) return Kind::alacritty;
    return Kind::other;
}

TerminalTab TerminalTab::of(TerminalServices& services, int32_t terminal, int32_t shell,
                            const QString& appClass) {
    TerminalTab tab(services);
    tab.m_kind = kindOf(appClass);
    tab.m_terminal = terminal;
    tab.m_shell = shell;
    return tab;
}

std::optional<QString> TerminalTab::shellVariable(const char* name) const {
    const auto value = m_services->processes.environment(m_shell, name);
    if (!value || value->empty()) return std::nullopt;
    return QString::fromStdString(*value);
}

std::optional<WindowId> TerminalTab::windowFromEnvironment(const std::vector<TopLevelWindow>& own) const {
    auto window = windowNumber(m_services->processes.environment(m_shell, "WINDOWID"));
    if (!window) window = windowNumber(m_services->processes.environment(m_shell, "ALACRITTY_WINDOW_ID"));
    if (window && isOwn(own, *window)) return window;
    return std::nullopt;
}

bool TerminalTab::ownsBusName(const QString& name) const {
    // The name answers for this very terminal, not for another instance or an impostor.
    return m_services->remote.busNameOwnerPid(name) == m_terminal;
}

TabFocus TerminalTab::show(const std::vector<TopLevelWindow>& own) const {
    if (m_shell <= 0)
        return m_kind == Kind::other ? TabFocus{TabFocus::Outcome::shared, std::nullopt} : TabFocus{};
    std::optional<TabFocus> chosen;
    switch (m_kind) {
        case Kind::konsole:
            chosen = showInKonsole(own);
            break;
        case Kind::kitty:
            chosen = showInKitty();
            break;
        case Kind::tilix:
            chosen = showInTilix();
            break;
        case Kind::gnomeTerminal:
            chosen = showInGnomeTerminal();
            break;
        default:
            break;
    }
    if (chosen) return *chosen;
    const auto window = windowFromEnvironment(own);
    if (m_kind == Kind::other) return showInUnknown(own, window);
    if (sharesWindow()) return TabFocus{TabFocus::Outcome::shared, window};
    if (window) return TabFocus{TabFocus::Outcome::shown, window};
    return {};
}

bool TerminalTab::sharesWindow() const {
    // The variable each tab's shell gets from the terminal, naming its window where it has one.
    const char* variable = nullptr;
    switch (m_kind) {
        case Kind::konsole:
        case Kind::kitty:
        case Kind::xfce4Terminal:
            variable = "WINDOWID";
            break;
        case Kind::tilix:
            variable = "TILIX_ID";  // no variable names the window: any other tab may share it
            break;
        case Kind::gnomeTerminal:
            variable = "GNOME_TERMINAL_SCREEN";
            break;
        default:
            return false;  // one shell per window
    }
    const bool byWindow = std::string_view(variable) == "WINDOWID";
    const auto own = m_services->processes.environment(m_shell, variable);
    for (const int32_t child : m_services->processes.children(m_terminal)) {
        if (child == m_shell || !m_services->processes.alive(child)) continue;
        const auto other = m_services->processes.environment(child, variable);
        if (!other || other->empty()) continue;
        if (!byWindow || other == own) return true;
    }
    return false;
}

TabFocus TerminalTab::showInUnknown(const std::vector<TopLevelWindow>& own,
                                    const std::optional<WindowId>& window) const {
    // Any program can be a terminal with tabs, and its window title tells nothing reliable: the tab
    // counts as shown only when a window variable names its window and no other shell of the
    // terminal lives there, or when it is the terminal's one shell in its one window.
    for (const int32_t child : m_services->processes.children(m_terminal)) {
        if (child == m_shell || !m_services->processes.alive(child)) continue;
        if (!window) return TabFocus{TabFocus::Outcome::shared, std::nullopt};
        for (const char* variable : {"WINDOWID", "ALACRITTY_WINDOW_ID"})
            if (windowNumber(m_services->processes.environment(child, variable)) == window)
                return TabFocus{TabFocus::Outcome::shared, window};
    }
    if (window) return TabFocus{TabFocus::Outcome::shown, window};
    if (own.size() == 1) return TabFocus{TabFocus::Outcome::shown, own.front().id};
    return TabFocus{TabFocus::Outcome::shared, std::nullopt};
}

std::optional<TabFocus> TerminalTab::showInKonsole(const std::vector<TopLevelWindow>& own) const {
    // Each konsole process has its own bus name; its sessions and windows are numbered objects.
    const QString service = QStringLiteral("org.kde.konsole-%1").arg(m_terminal);
    if (!ownsBusName(service)) return std::nullopt;
    TerminalRemote& remote = m_services->remote;
    const auto introspect = remote.call({service,
                                         QStringLiteral("/Windows"),
                                         QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                         QStringLiteral("Introspect"),
                                         {}});
    if (!introspect.answered()) return unanswered;
    if (!introspect || introspect->isEmpty()) return std::nullopt;
    QStringList windows;
    static const QRegularExpression node(QStringLiteral("<node name=\"(\\d+)\""));
    for (auto match = node.globalMatch(introspect->first().toString()); match.hasNext();)
        windows.append(QStringLiteral("/Windows/") + match.next().captured(1));
    // The window the session started in first: a tab may since have moved to another one.
    if (const auto born = shellVariable("KONSOLE_DBUS_WINDOW"); born && windows.removeAll(*born) > 0)
        windows.prepend(*born);

    // A konsole that stops answering, or refuses, is given up at its first such reply, not once per
    // session.
    bool answering = true;
    bool silent = false;
    const auto processOf = [&](const QString& session) -> int32_t {
        if (!answering) return 0;
        const auto reply = remote.call({service,
                                        QStringLiteral("/Sessions/") + session,
                                        QStringLiteral("org.kde.konsole.Session"),
                                        QStringLiteral("processId"),
                                        {}});
        answering = reply.has_value();
        silent = !reply.answered();
        return reply && !reply->isEmpty() ? reply->first().toInt() : 0;
    };
    for (const QString& window : windows) {
        const auto sessions =
            remote.call({service, window, konsoleWindowInterface, QStringLiteral("sessionList"), {}});
        if (!sessions.answered()) return unanswered;
        if (!sessions) return std::nullopt;
        if (sessions->isEmpty()) continue;
        const QStringList list = sessions->first().toStringList();
        const auto ours = std::find_if(list.begin(), list.end(),
                                       [&](const QString& session) { return processOf(session) == m_shell; });
        if (silent) return unanswered;
        if (!answering) return std::nullopt;
        if (ours == list.end()) continue;
        const auto made = remote.call(
            {service, window, konsoleWindowInterface, QStringLiteral("setCurrentSession"), {ours->toInt()}});
        if (!made.answered()) return unanswered;
        if (!made) return std::nullopt;
        // konsole does not raise the window: its X window is the WINDOWID of a tab born in it.
        std::optional<WindowId> target;
        for (const QString& session : list) {
            const int32_t shell = processOf(session);
            if (silent) return unanswered;
            if (shell <= 0 ||
                m_services->processes.environment(shell, "KONSOLE_DBUS_WINDOW") != window.toStdString())
                continue;
            const auto id = windowNumber(m_services->processes.environment(shell, "WINDOWID"));
            if (id && isOwn(own, *id)) {
                target = id;
                break;
            }
        }
        if (!target && own.size() == 1) target = own.front().id;
        if (!target) return TabFocus{TabFocus::Outcome::shared, std::nullopt};
        return TabFocus{TabFocus::Outcome::shown, target};
    }
    return std::nullopt;
}

std::optional<TabFocus> TerminalTab::showInKitty() const {
    // Only when the user turned remote control on does kitty listen, and tell its shells where.
    const auto address = shellVariable("KITTY_LISTEN_ON");
    if (!address) return std::nullopt;
    TerminalRemote& remote = m_services->remote;
    const auto answer = remote.kittyCommand(*address, kittyCommand("ls"));
    if (!answer.answered()) return unanswered;
    const auto listing = kittyAnswer(answer);
    if (!listing) return std::nullopt;
    // "data" holds the listing as JSON text: OS windows, their tabs, the tabs' windows (panes).
    const QJsonArray osWindows = QJsonDocument::fromJson(listing->toString().toUtf8()).array();
    for (const QJsonValue& osWindow : osWindows) {
        for (const QJsonValue& tab : osWindow[QStringLiteral("tabs")].toArray()) {
            for (const QJsonValue& window : tab[QStringLiteral("windows")].toArray()) {
                if (window[QStringLiteral("pid")].toInteger() != m_shell) continue;
                const QString match = QStringLiteral("id:%1").arg(window[QStringLiteral("id")].toInteger());
                const auto focused = remote.kittyCommand(
                    *address, kittyCommand("focus-window", {{QStringLiteral("match"), match}}));
                if (!focused.answered()) return unanswered;
                if (!kittyAnswer(focused)) return std::nullopt;
                const qint64 platformWindow = osWindow[QStringLiteral("platform_window_id")].toInteger();
                if (platformWindow <= 0 || platformWindow > 0xffffffffLL)
                    return TabFocus{TabFocus::Outcome::raised, std::nullopt};
                return TabFocus{TabFocus::Outcome::shown, WindowId(platformWindow)};
            }
        }
    }
    return std::nullopt;
}

std::optional<TabFocus> TerminalTab::showInTilix() const {
    const auto id = shellVariable("TILIX_ID");
    const QString service = QStringLiteral("com.gexperts.Tilix");
    if (!id || !ownsBusName(service)) return std::nullopt;
    // The application action finds the terminal in whichever window it is now, and raises that.
    return raisedBy(
        m_services->remote.call({service,
                                 QStringLiteral("/com/gexperts/Tilix"),
                                 gtkActions,
                                 QStringLiteral("Activate"),
                                 {QStringLiteral("activate-terminal"), QVariantList{*id}, QVariantMap{}}}));
}

std::optional<TabFocus> TerminalTab::showInGnomeTerminal() const {
    const auto screen = shellVariable("GNOME_TERMINAL_SCREEN");
    const QString service = QStringLiteral("org.gnome.Terminal");
    if (!screen || !ownsBusName(service)) return std::nullopt;
    // The search provider knows tabs by their screen's uuid written with dashes; the object exists
    // only while the user's shell-integration setting is on.
    QString uuid = screen->section(u'/', -1);
    uuid.replace(u'_', u'-');
    if (uuid.isEmpty()) return std::nullopt;
    return raisedBy(m_services->remote.call({service,
                                             QStringLiteral("/org/gnome/Terminal/SearchProvider"),
                                             QStringLiteral("org.gnome.Shell.SearchProvider2"),
                                             QStringLiteral("ActivateResult"),
                                             {uuid, QStringList{}, 0u}}));
}

}  // namespace pippet
