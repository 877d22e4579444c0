// SPDX-License-Identifier: MIT
#include "platform/linux/LinuxTerminalServices.h"

#include <QGuiApplication>

#include "platform/linux/LinuxTerminalRemote.h"
#include "platform/linux/ProcProcessTable.h"
#include "platform/linux/ProcessTmuxClient.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11WindowSystem.h"
#include "platform/linux/XTestInput.h"

namespace pippet {

namespace {

class NoWindows final : public WindowSystem {
public:
    bool available() const override { return false; }
    std::vector<TopLevelWindow> windows() const override { return {}; }
    std::optional<int32_t> activePid() const override { return std::nullopt; }
    std::optional<WindowId> activeWindow() const override { return std::nullopt; }
    bool activate(WindowId) override { return false; }
    WindowIcon icon(WindowId, int) const override { return {}; }
    QString applicationName(const TopLevelWindow& window) const override { return window.appClass; }
};

class NoInput final : public SyntheticInput {
public:
    bool available() const override { return false; }
    bool press(const KeyChord&) override { return false; }
};

}  // namespace

// Makes a trial connection and closes it again at once. An unset or empty DISPLAY answers false
// without trying.
bool LinuxTerminalServices::x11DisplayAnswers() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through an error state on the object it returns, so the pointer
    // alone proves nothing, and a failed connection still has to be disconnected.
    const bool answers = connection && !xcb_connection_has_error(connection);
    if (connection) xcb_disconnect(connection);
    return answers;
}

LinuxTerminalServices::LinuxTerminalServices() = default;
LinuxTerminalServices::~LinuxTerminalServices() {
    // Calls not started yet are not worth waiting for at quit; the ones running (one per terminal,
    // side by side) end within their limit.
    if (m_calls) m_calls->cancelPending();
}

std::unique_ptr<LinuxTerminalServices> LinuxTerminalServices::create() {
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<LinuxTerminalServices> result(new LinuxTerminalServices);
    const QString forced = qEnvironmentVariable("PIPPET_TERMINAL_BACKEND");
    const bool onX11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb");
    std::shared_ptr<X11Connection> x11;
    if (forced == QLatin1String("x11") || (forced.isEmpty() && onX11)) x11 = X11Connection::open();
    // Tests the connection, not the wish for one: a forced "x11" that fails to open also ends up
    // as "none".
    if (x11) {
        result->m_backend = QStringLiteral("x11");
        result->m_windows = std::make_unique<X11WindowSystem>(x11);
        result->m_input = std::make_unique<XTestInput>(x11);
        // Declared ahead of the adapters, so this reference is let go only after they are
        // destroyed.
        result->m_connection = x11;
    } else {
        result->m_backend = QStringLiteral("none");
        result->m_windows = std::make_unique<NoWindows>();
        result->m_input = std::make_unique<NoInput>();
    }
    result->m_processes = std::make_unique<ProcProcessTable>();
    result->m_clipboard = std::make_unique<QtClipboard>();
    result->m_tmux = std::make_unique<ProcessTmuxClient>();
    result->m_primary = std::make_unique<QtClipboard>(QtClipboard::Selection::primary);
    result->m_remote = std::make_unique<LinuxTerminalRemote>();
    // Has to follow all the adapters, because each pointer is dereferenced here.
    result->m_services = std::make_unique<TerminalServices>(
        TerminalServices{*result->m_processes, *result->m_windows, *result->m_input, *result->m_clipboard,
                         *result->m_tmux, *result->m_primary, *result->m_remote});
    result->m_calls = std::make_unique<KeyedSerialQueue>(QStringLiteral("pippet.terminal"),
                                                         SerialQueue::Quality::UserInitiated);
    result->m_services->calls = result->m_calls.get();
    return result;
}

}  // namespace pippet
