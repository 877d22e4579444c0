// SPDX-License-Identifier: MIT
#include "session/HostApp.h"

#include "session/PasteChord.h"

#include <algorithm>
#include <set>

namespace pippet {

namespace {

struct TmuxServer {
    QString socket;
    int32_t pid = 0;
};

// TMUX holds "<socket>,<server pid>,<session index>"; the socket path may itself hold commas.
std::optional<TmuxServer> tmuxServerOf(const ProcessTable& processes, int32_t pid) {
    const auto value = processes.environment(pid, "TMUX");
    if (!value) return std::nullopt;
    const QString text = QString::fromStdString(*value);
    const qsizetype last = text.lastIndexOf(u',');
    const qsizetype middle = last > 0 ? text.lastIndexOf(u',', last - 1) : -1;
    if (middle <= 0) return std::nullopt;
    bool ok = false;
    const int32_t serverPid = text.mid(middle + 1, last - middle - 1).toInt(&ok);
    if (!ok || serverPid < 2) return std::nullopt;
    return TmuxServer{text.left(middle), serverPid};
}

// The first ancestor of `from`, at most HostApp::maxSteps up, that owns a window. The walk stops at
// a missing parent, at a parent below 2, and at the tmux server `tmuxServer` (reported through
// `reachedTmux`), beyond which only daemons live. `below` gets the owner's child on the way.
std::optional<int32_t> windowOwnerAbove(const ProcessTable& processes, int32_t from,
                                        const std::set<int32_t>& owners, int32_t tmuxServer = 0,
                                        bool* reachedTmux = nullptr, int32_t* below = nullptr) {
    int32_t current = from;
    for (int step = 0; step < HostApp::maxSteps; ++step) {
        const auto parent = processes.parent(current);
        if (!parent || *parent < 2) return std::nullopt;
        if (owners.contains(*parent)) {
            if (below) *below = current;
            return *parent;
        }
        if (tmuxServer != 0 && *parent == tmuxServer) {
            if (reachedTmux) *reachedTmux = true;
            return std::nullopt;
        }
        current = *parent;
    }
    return std::nullopt;
}

QStringList tmuxArguments(const QString& socket, QStringList command) {
    return QStringList{QStringLiteral("-S"), socket} + command;
}

// Rows of tab-separated fields from a tmux listing.
std::vector<QStringList> rows(const std::optional<QString>& output, qsizetype fields) {
    std::vector<QStringList> result;
    if (!output) return result;
    for (const QString& line : output->split(u'\n', Qt::SkipEmptyParts)) {
        QStringList row = line.split(u'\t');
        if (row.size() == fields) result.push_back(std::move(row));
    }
    return result;
}

// Inside tmux the process tree ends at the server: the terminal is the one running a client that
// shows the session's pane. Clients of the pane's session come first, the most recently used first.
// `answered` turns false when tmux did not answer in time (nothing more is asked of it then).
std::optional<std::pair<int32_t, TmuxPane>> tmuxHost(TerminalServices& services, const TmuxServer& server,
                                                     const std::optional<QString>& tty,
                                                     const std::optional<std::string>& paneVariable,
                                                     const std::set<int32_t>& owners, int32_t* shell,
                                                     bool& answered) {
    TmuxPane pane;
    pane.socket = server.socket;
    const auto listing = services.tmux.run(tmuxArguments(
        server.socket, {QStringLiteral("list-panes"), QStringLiteral("-a"), QStringLiteral("-F"),
                        QStringLiteral("#{pane_tty}\t#{pane_id}\t"
                                       "#{window_id}\t#{session_id}")}));
    answered = listing.answered();
    const auto panes = rows(listing, 4);
    const QString paneId = paneVariable ? QString::fromStdString(*paneVariable) : QString();
    const auto match = std::find_if(panes.begin(), panes.end(), [&](const QStringList& row) {
        return tty ? row[0] == *tty : (!paneId.isEmpty() && row[1] == paneId);
    });
    if (match == panes.end()) return std::nullopt;
    pane.pane = (*match)[1];
    pane.window = (*match)[2];
    pane.session = (*match)[3];

    const auto clientList = services.tmux.run(
        tmuxArguments(server.socket, {QStringLiteral("list-clients"), QStringLiteral("-F"),
                                      QStringLiteral("#{client_pid}\t#{client_tty}\t#{session_id}\t"
                                                     "#{client_activity}")}));
    answered = clientList.answered();
    auto clients = rows(clientList, 4);
    std::stable_sort(clients.begin(), clients.end(), [&](const QStringList& a, const QStringList& b) {
        const bool aHere = a[2] == pane.session;
        const bool bHere = b[2] == pane.session;
        if (aHere != bHere) return aHere;
        return a[3].toLongLong() > b[3].toLongLong();
    });
    for (const QStringList& client : clients) {
        bool ok = false;
        const int32_t clientPid = client[0].toInt(&ok);
        if (!ok || clientPid < 2) continue;
        if (const auto terminal =
                windowOwnerAbove(services.processes, clientPid, owners, 0, nullptr, shell)) {
            pane.clientTty = client[1];
            return std::pair{*terminal, pane};
        }
    }
    return std::nullopt;
}

// The pane's window and pane become current in its session; a client that shows another session
// is switched over. False as soon as tmux did not answer: nothing more is asked of it.
bool selectPane(TmuxClient& tmux, const TmuxPane& pane) {
    const auto run = [&](const QStringList& command) {
        return tmux.run(tmuxArguments(pane.socket, command));
    };
    if (!run({QStringLiteral("select-window"), QStringLiteral("-t"), pane.window}).answered() ||
        !run({QStringLiteral("select-pane"), QStringLiteral("-t"), pane.pane}).answered())
        return false;
    const auto shown = run({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-c"),
                            pane.clientTty, QStringLiteral("#{session_id}")});
    if (!shown.answered()) return false;
    if (shown && shown->trimmed() != pane.session)
        return run({QStringLiteral("switch-client"), QStringLiteral("-c"), pane.clientTty,
                    QStringLiteral("-t"), pane.session})
            .answered();
    return true;
}

// The display attached to the session shows the session's window. -Q waits for screen's reply
// (-X would return before the server has read the command): a server that hangs is not taken for
// one that obeyed. False when screen did not answer in time.
bool selectScreenWindow(TerminalRemote& remote, const ScreenWindow& window) {
    return remote
        .run(QStringLiteral("screen"),
             {QStringLiteral("-S"), window.session, QStringLiteral("-Q"), QStringLiteral("select"),
              window.window},
             window.environment())
        .answered();
}

// The screen window of a session whose STY names a screen server among its ancestors: a variable
// inherited from elsewhere (a program started from a shell inside screen, then moved) does not count.
std::optional<ScreenWindow> screenWindowOf(const ProcessTable& processes, int32_t pid) {
    const auto session = processes.environment(pid, "STY");
    const auto window = processes.environment(pid, "WINDOW");
    if (!session || !window || window->empty()) return std::nullopt;
    bool ok = false;
    const QString name = QString::fromStdString(*session);
    const int32_t server = name.section(u'.', 0, 0).toInt(&ok);
    if (!ok || server < 2) return std::nullopt;
    int32_t current = pid;
    for (int step = 0; step < HostApp::maxSteps; ++step) {
        const auto parent = processes.parent(current);
        if (!parent || *parent < 2) return std::nullopt;
        if (*parent == server)
            return ScreenWindow{name, QString::fromStdString(*window),
                                QString::fromStdString(processes.environment(pid, "SCREENDIR").value_or(""))};
        current = *parent;
    }
    return std::nullopt;
}

}  // namespace

QString tmuxCalls(const QString& socket) {
    return QStringLiteral("tmux ") + socket;
}

QString screenCalls(const ScreenWindow& window) {
    return QStringLiteral("screen %1/%2").arg(window.folder, window.session);
}

QString terminalCalls(int32_t pid) {
    return QStringLiteral("terminal %1").arg(pid);
}

std::optional<HostApp> HostApp::find(TerminalServices& services, int32_t claudePid) {
    std::optional<HostApp> found;
    lookUp(
        services, claudePid, [&](std::optional<HostApp> host) { found = std::move(host); }, {}, false);
    return found;
}

void HostApp::lookUp(TerminalServices& services, int32_t claudePid,
                     std::function<void(std::optional<HostApp>)> done, std::function<void()> unanswered) {
    lookUp(services, claudePid, std::move(done), std::move(unanswered), true);
}

void HostApp::lookUp(TerminalServices& services, int32_t claudePid,
                     std::function<void(std::optional<HostApp>)> done, std::function<void()> unanswered,
                     bool queued) {
    std::optional<QString> tty;
    if (const auto path = services.processes.tty(claudePid)) tty = QString::fromStdString(*path);
    if (!services.windows.available()) return done(std::nullopt);

    std::vector<TopLevelWindow> windows = services.windows.windows();
    std::set<int32_t> owners;
    for (const auto& window : windows)
        if (window.pid > 0) owners.insert(window.pid);

    const auto server = tmuxServerOf(services.processes, claudePid);
    bool reachedTmux = false;
    int32_t shell = 0;
    const std::optional<int32_t> terminal = windowOwnerAbove(services.processes, claudePid, owners,
                                                             server ? server->pid : 0, &reachedTmux, &shell);
    if (terminal) return done(make(services, claudePid, tty, windows, *terminal, shell, std::nullopt));
    if (!reachedTmux) return done(std::nullopt);

    // Inside tmux, tmux itself tells which terminal shows the pane: it is asked off the main thread.
    struct Found {
        std::optional<std::pair<int32_t, TmuxPane>> host;
        int32_t shell = 0;
        bool answered = true;
    };
    auto ask = [&services, server = *server, tty,
                paneVariable = services.processes.environment(claudePid, "TMUX_PANE"), owners] {
        Found found;
        found.host = tmuxHost(services, server, tty, paneVariable, owners, &found.shell, found.answered);
        return found;
    };
    auto answer = [&services, claudePid, tty, windows = std::move(windows), done,
                   unanswered = std::move(unanswered)](const Found& found) {
        if (!found.answered && unanswered) return unanswered();
        if (!found.host) return done(std::nullopt);
        done(make(services, claudePid, tty, windows, found.host->first, found.shell, found.host->second));
    };
    if (queued) {
        runTerminalCalls(services, tmuxCalls(server->socket), std::move(ask), std::move(answer));
    } else {
        answer(ask());
    }
}

HostApp HostApp::make(TerminalServices& services, int32_t claudePid, const std::optional<QString>& tty,
                      const std::vector<TopLevelWindow>& windows, int32_t terminal, int32_t shell,
                      std::optional<TmuxPane> pane) {
    HostApp host(services, terminal);
    host.m_tty = tty;
    host.m_tmux = std::move(pane);
    if (!host.m_tmux) host.m_screen = screenWindowOf(services.processes, claudePid);
    const auto first = std::find_if(windows.begin(), windows.end(),
                                    [&](const TopLevelWindow& window) { return window.pid == terminal; });
    host.m_name = services.windows.applicationName(*first);
    host.m_icon = services.windows.icon(first->id, iconSize);
    host.m_windowClass = first->appClass;
    host.m_pasteChord = PasteChord::forWindowClass(first->appClass);
    host.m_tab = TerminalTab::of(services, terminal, shell, first->appClass);
    return host;
}

bool HostApp::running() const {
    return m_services->processes.alive(m_pid);
}

void HostApp::focus() const {
    TerminalServices& services = *m_services;
    std::vector<TopLevelWindow> own;
    for (auto& window : services.windows.windows())
        if (window.pid == m_pid) own.push_back(std::move(window));
    const std::shared_ptr<FocusState> state = m_focus;
    ++state->pending;
    const uint64_t asked = ++state->latest;

    auto activate = [&windows = services.windows, state, asked, own](const TabFocus& shown) {
        --state->pending;
        // A newer focus is on its way: its answer decides what shows.
        if (asked != state->latest) return;
        state->window.reset();
        state->tabHidden = shown.outcome == TabFocus::Outcome::shared;
        state->answered = shown.outcome != TabFocus::Outcome::unanswered;
        // The terminal brought the tab's window forward itself: activating another would hide it. One
        // that did not answer shows who knows what, and its window coming forward a time limit after
        // the click would take the focus from whatever the user has turned to since.
        if (shown.outcome == TabFocus::Outcome::raised || !state->answered || own.empty()) return;
        const WindowId target = shown.window.value_or(own.front().id);
        state->window = target;
        windows.activate(target);
    };
    // Off the main thread: the terminal's own interfaces and the process table, nothing else.
    auto showTab = [&services, tab = m_tab, own, terminal = m_pid, activate] {
        runTerminalCalls(
            services, terminalCalls(terminal), [tab, own] { return tab ? tab->show(own) : TabFocus{}; },
            activate);
    };
    if (!m_tmux && !m_screen) return showTab();
    // Inside tmux or screen the session's pane or window becomes current first, then the tab of the
    // terminal that shows it; a server that did not answer is the end of it.
    runTerminalCalls(
        services, m_tmux ? tmuxCalls(m_tmux->socket) : screenCalls(*m_screen),
        [&services, tmux = m_tmux, screen = m_screen] {
            return tmux ? selectPane(services.tmux, *tmux) : selectScreenWindow(services.remote, *screen);
        },
        [showTab, activate](bool answered) {
            if (answered) return showTab();
            activate(TabFocus{TabFocus::Outcome::unanswered, std::nullopt});
        });
}

QString HostApp::folderName(const QString& cwd) {
    QString path = cwd;
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    if (path == QStringLiteral("/")) return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace pippet
