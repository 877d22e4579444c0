// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

#include "common/KeyedSerialQueue.h"
#include "platform/TerminalServices.h"

namespace pippet {

// The real services behind TerminalServices, chosen at run time: the X11 adapters (window list,
// XTEST keys) when the display is an X server, else "none" adapters that see no windows and may
// post no keys, so a send reports noPermission (a Wayland session without X). The environment
// variable PIPPET_TERMINAL_BACKEND set to "x11" or "none" overrides the choice. Create it after
// the QGuiApplication, on the main thread. Calls into terminals run on queues of their own, one
// per terminal.
class LinuxTerminalServices {
public:
    static std::unique_ptr<LinuxTerminalServices> create();
    // Whether an X server answers on $DISPLAY (before any QGuiApplication exists).
    static bool x11DisplayAnswers();
    ~LinuxTerminalServices();

    TerminalServices& services() { return *m_services; }
    // "x11" or "none".
    const QString& backend() const { return m_backend; }

private:
    LinuxTerminalServices();

    QString m_backend;
    std::shared_ptr<void> m_connection;
    std::unique_ptr<ProcessTable> m_processes;
    std::unique_ptr<WindowSystem> m_windows;
    std::unique_ptr<SyntheticInput> m_input;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<TmuxClient> m_tmux;
    std::unique_ptr<Clipboard> m_primary;
    std::unique_ptr<TerminalRemote> m_remote;
    std::unique_ptr<TerminalServices> m_services;
    // Goes first: the calls it runs use the services above.
    std::unique_ptr<KeyedSerialQueue> m_calls;
};

}  // namespace pippet
