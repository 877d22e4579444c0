// SPDX-License-Identifier: MIT
#include "app/PlatformChoice.h"

#include "app/XwaylandNotice.h"

namespace pippet {

namespace {

// The platform the user named, as Qt reads it: `-platform` (or `--platform`) on the command line
// before QT_QPA_PLATFORM, an empty value as none.
QString named(const QProcessEnvironment& environment, const QStringList& arguments) {
    QString option;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            option = arguments[++i];
    if (!option.isEmpty()) return option;
    return environment.value(QStringLiteral("QT_QPA_PLATFORM"));
}

QString noDisplay(const QProcessEnvironment& environment) {
    // Inside a Wayland session the user is in a desktop already: what is missing is Xwayland.
    const QString advice =
        XwaylandNotice::waylandSession(environment)
            ? QStringLiteral("Pippet is an X11 client: in a Wayland session it needs Xwayland.")
            : QStringLiteral("Start Pippet in a desktop session.");
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    if (display.isEmpty()) return QStringLiteral("Pippet: no display: DISPLAY is not set. ") + advice;
    return QStringLiteral("Pippet: cannot open the display %1. ").arg(display) + advice;
}

}  // namespace

PlatformChoice::Choice PlatformChoice::choose(const QProcessEnvironment& environment,
                                              const QStringList& arguments,
                                              const std::function<bool()>& displayAnswers) {
    Choice choice;
    QString platform = named(environment, arguments);
    if (platform.isEmpty()) platform = choice.platform = QStringLiteral("xcb");
    // Without an X display Qt aborts and blames the installation: say what is missing instead.
    if (platform.section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb") && !displayAnswers())
        choice.refusal = noDisplay(environment);
    return choice;
}

}  // namespace pippet
