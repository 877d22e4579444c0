// SPDX-License-Identifier: MIT
#include "app/XwaylandNotice.h"

namespace pippet {

// Decides from its arguments alone, without reading the process environment: "xcb" with
// WAYLAND_DISPLAY set to "wayland-0" gives the text, any other platform an empty string.
QString XwaylandNotice::line(const QString& platform, const QProcessEnvironment& environment) {
    if (platform != QLatin1String("xcb") || !waylandSession(environment)) return {};
    return QStringLiteral(
        "Pippet: this is a Wayland session, and Pippet runs as an X11 client through Xwayland: Wayland "
        "windows are out of its reach. A click on a face does not bring a Wayland terminal forward, nothing "
        "is typed into one (not even into tmux running inside it), the hot key does not fire while a "
        "Wayland window has the focus, and a click into one does not close the ring.");
}

bool XwaylandNotice::waylandSession(const QProcessEnvironment& environment) {
    // A non-empty WAYLAND_DISPLAY is enough whatever the session type says; with neither variable
    // set, the empty value fails the comparison and the result is false.
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
           environment.value(QStringLiteral("XDG_SESSION_TYPE"))
                   .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

}  // namespace pippet
