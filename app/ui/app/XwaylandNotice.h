// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace pippet {

// Pippet is an X11 client. Inside a Wayland session it runs through Xwayland, where it sees and
// reaches only the other X11 clients: this is the line that tells the user so once, at launch.
class XwaylandNotice {
public:
    // The line for standard error when `platform` (Qt's platform plugin) is X11 and the
    // environment belongs to a Wayland session; empty otherwise.
    static QString line(const QString& platform, const QProcessEnvironment& environment);
    // Whether `environment` belongs to a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE says so).
    static bool waylandSession(const QProcessEnvironment& environment);
};

}  // namespace pippet
