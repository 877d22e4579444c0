// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "common/KeyedSerialQueue.h"
#include "platform/TerminalServices.h"
#include "session/TerminalTab.h"

namespace pippet {

// The tmux pane a session runs in, and the tmux client whose terminal shows it.
struct TmuxPane {
    QString socket;     // the server's socket path, from the session's TMUX variable
    QString pane;       // "%3"
    QString window;     // "@2"
    QString session;    // "$1"
    QString clientTty;  // "/dev/pts/4"

    bool operator==(const TmuxPane&) const = default;
};

// The GNU screen window a session runs in: the session's name ("1234.work", its STY variable) and
// the window's number (its WINDOW variable).
struct ScreenWindow {
    QString session;
    QString window;
    QString folder;  // the session's SCREENDIR, where screen finds it; empty: screen's default

    // How `screen` is run to reach the session: "SCREENDIR=..." when the session has its own.
    QStringList environment() const {
        return folder.isEmpty() ? QStringList() : QStringList{QStringLiteral("SCREENDIR=") + folder};
    }

    bool operator==(const ScreenWindow&) const = default;
};

// The terminal application that hosts one Claude Code process: found by walking up the process
// tree to the first ancestor that owns a top-level window (through the tmux client when the session
// runs inside tmux), and brought forward on request. A value; the services must outlive it.
class HostApp {
public:
    // Ancestors examined above the Claude Code process, at most.
    static constexpr int maxSteps = 12;
    // Icon size asked of the window, in pixels.
    static constexpr int iconSize = 128;

    // Looks the terminal up at once, every call into tmux on the calling thread.
    static std::optional<HostApp> find(TerminalServices& services, int32_t claudePid);
    // The same, with the calls into tmux (a session inside tmux) on the services' queue: `done` gets
    // the terminal on the main thread, before lookUp returns when no call was needed. When tmux
    // did not answer in time, `unanswered` runs instead, or `done` with none when it is empty.
    static void lookUp(TerminalServices& services, int32_t claudePid,
                       std::function<void(std::optional<HostApp>)> done,
                       std::function<void()> unanswered = {});

    // The terminal's process id.
    int32_t pid() const { return m_pid; }
    // The controlling terminal of the Claude Code process, taken before the walk.
    const std::optional<QString>& tty() const { return m_tty; }
    // The application's name, or "Terminal" when it has none.
    QString name() const { return m_name.isEmpty() ? QStringLiteral("Terminal") : m_name; }
    const WindowIcon& icon() const { return m_icon; }
    const std::optional<TmuxPane>& tmux() const { return m_tmux; }
    const std::optional<ScreenWindow>& screen() const { return m_screen; }
    // The key chord that pastes the clipboard in this terminal by default.
    const KeyChord& pasteChord() const { return m_pasteChord; }
    // The class of the terminal's windows ("XTerm"), which the paste-chord setting names.
    const QString& windowClass() const { return m_windowClass; }
    const std::optional<TerminalTab>& tab() const { return m_tab; }

    // What the last focus brought forward: the very window when it is known (the session's text
    // must go there and to no other window of the terminal). Copies of a HostApp share it.
    const std::optional<WindowId>& focusedWindow() const { return m_focus->window; }
    // Whether the last focus could not make the session's tab current in a window it shares with
    // other tabs: text sent now would reach another tab.
    bool tabHidden() const { return m_focus->tabHidden; }
    // Whether a focus still waits for the terminal's answer; until it comes, focusedWindow(),
    // tabHidden() and focusAnswered() tell of the one before.
    bool focusPending() const { return m_focus->pending > 0; }
    // Whether the terminal answered the last focus in time. When it did not, nothing more was asked
    // of it and no window was activated: it may be hung, and would act on anything sent when it wakes.
    bool focusAnswered() const { return m_focus->answered; }

    // Whether the terminal's process still exists.
    bool running() const;
    // Brings the session's terminal forward: inside tmux the session's pane is made current first
    // (inside GNU screen its window); then the session's tab is made current through the terminal's
    // own interface where it has one (TerminalTab), and the window that shows it activated; else the
    // terminal's frontmost window. A window is never chosen by its title: any program sets its own.
    // Returns at once: the calls into the terminal run on the services' queue for that terminal
    // (tmux or screen first, then the terminal showing it), and the window is activated on the main
    // thread when they are done (in the order the focuses were asked).
    void focus() const;

    // The last path component: "/a/b/" gives "b", "/" gives "/", "" gives "".
    static QString folderName(const QString& cwd);

private:
    HostApp(TerminalServices& services, int32_t pid) : m_services(&services), m_pid(pid) {}
    static void lookUp(TerminalServices& services, int32_t claudePid,
                       std::function<void(std::optional<HostApp>)> done, std::function<void()> unanswered,
                       bool queued);
    static HostApp make(TerminalServices& services, int32_t claudePid, const std::optional<QString>& tty,
                        const std::vector<TopLevelWindow>& windows, int32_t terminal, int32_t shell,
                        std::optional<TmuxPane> pane);

    TerminalServices* m_services;
    int32_t m_pid = 0;
    std::optional<QString> m_tty;
    QString m_name;
    WindowIcon m_icon;
    std::optional<TmuxPane> m_tmux;
    std::optional<ScreenWindow> m_screen;
    std::optional<TerminalTab> m_tab;
    QString m_windowClass;
    KeyChord m_pasteChord{KeyChord::keyV, KeyChord::control | KeyChord::shift};

    // Touched on the main thread only.
    struct FocusState {
        std::optional<WindowId> window;
        bool tabHidden = false;
        bool answered = true;
        int pending = 0;
        uint64_t latest = 0;  // the newest focus asked for
    };
    std::shared_ptr<FocusState> m_focus = std::make_shared<FocusState>();
};

// The queues calls into terminals run on, one per terminal: a tmux server by its socket, a GNU
// screen session by its folder and name, any other terminal by its process.
QString tmuxCalls(const QString& socket);
QString screenCalls(const ScreenWindow& window);
QString terminalCalls(int32_t pid);

// Runs `work`, calls into one terminal that may each take up to their time limit, on the services'
// queue for that terminal (`terminal`, named as above), then `done` with its result on the main
// thread, queued; both at once when the services have no queues.
template <typename Work, typename Done>
void runTerminalCalls(TerminalServices& services, const QString& terminal, Work work, Done done) {
    if (services.calls) {
        services.calls->async(terminal, std::move(work), std::move(done));
    } else if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
        work();
        done();
    } else {
        done(work());
    }
}

}  // namespace pippet
