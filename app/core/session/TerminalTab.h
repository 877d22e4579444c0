// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/TerminalServices.h"

namespace pippet {

// What bringing a session's tab forward achieved.
struct TabFocus {
    enum class Outcome {
        untried,     // a terminal without tabs that names no window: its frontmost window is the one
        shown,       // the tab is current in `window` (or alone in it): activate that window
        raised,      // the terminal made the tab current and brought its window forward itself
        shared,      // the tab shares its window with others and nothing could make it current
        unanswered,  // the terminal did not answer in time: nothing more was asked of it
    };
    Outcome outcome = Outcome::untried;
    std::optional<WindowId> window;

    bool operator==(const TabFocus&) const = default;
};

// The tab (or window, or pane) of a terminal that a session runs in, found once with the terminal
// from its shell's environment, and made current through the terminal's own public interface:
// konsole's and tilix's D-Bus objects, kitty's remote control when the user enabled it,
// gnome-terminal's search provider when its shell integration is on; windows of their own for the
// others (the X window named by WINDOWID). A terminal not known here may keep several tabs in one
// window: its tab counts as shown only where nothing else can be showing instead. A value; the
// services must outlive it.
class TerminalTab {
public:
    enum class Kind { other, xterm, konsole, kitty, tilix, gnomeTerminal, xfce4Terminal, alacritty };

    // `shell` is the terminal's child process that leads to the session; `appClass` the class of
    // the terminal's windows.
    static TerminalTab of(TerminalServices& services, int32_t terminal, int32_t shell,
                          const QString& appClass);
    static Kind kindOf(const QString& appClass);

    Kind kind() const { return m_kind; }
    int32_t shell() const { return m_shell; }

    // Makes the tab current where the terminal allows it. `own` are the terminal's windows. Uses
    // the process table and the terminal's interfaces only, so it may run off the main thread.
    TabFocus show(const std::vector<TopLevelWindow>& own) const;

private:
    TerminalTab(TerminalServices& services) : m_services(&services) {}

    std::optional<TabFocus> showInKonsole(const std::vector<TopLevelWindow>& own) const;
    std::optional<TabFocus> showInKitty() const;
    std::optional<TabFocus> showInTilix() const;
    std::optional<TabFocus> showInGnomeTerminal() const;
    // A terminal whose tabs are not known here; `window` is the one the shell's environment names.
    TabFocus showInUnknown(const std::vector<TopLevelWindow>& own,
                           const std::optional<WindowId>& window) const;
    // Whether another tab of the terminal lives in the same window as the session's.
    bool sharesWindow() const;
    std::optional<QString> shellVariable(const char* name) const;
    // The window named by the shell's environment, when it is one of `own`.
    std::optional<WindowId> windowFromEnvironment(const std::vector<TopLevelWindow>& own) const;
    bool ownsBusName(const QString& name) const;

    TerminalServices* m_services;
    Kind m_kind = Kind::other;
    int32_t m_terminal = 0;
    int32_t m_shell = 0;
};

}  // namespace pippet
