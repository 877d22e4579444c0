// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace pippet {

// Which of Qt's platform plugins Pippet runs on. Its panels, focus, typing and hot key all speak X11,
// so it asks for xcb itself: in a Wayland session Qt prefers its Wayland plugin where one is
// installed, and there the faces cannot place themselves. A platform the user names still wins.
class PlatformChoice {
public:
    struct Choice {
        // For Qt's `-platform` option; empty when the user named the platform.
        QString platform;
        // Not empty when Pippet cannot start: the line for standard error.
        QString refusal;
    };

    // `arguments` are the command line, program first. `displayAnswers` says whether the X display
    // of `environment` answers; it is asked only when Qt is to run on X11.
    static Choice choose(const QProcessEnvironment& environment, const QStringList& arguments,
                         const std::function<bool()>& displayAnswers);
};

}  // namespace pippet
