// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/XwaylandNotice.h"

namespace pippet {
namespace {

// Said only on X11 inside a Wayland session, whichever of the two variables tells.
TEST(XwaylandNoticeTest, SaidOnlyOnX11InsideAWaylandSession) {
    const struct {
        const char* platform;
        const char* waylandDisplay;  // null: unset
        const char* sessionType;
        bool said;
    } cases[] = {
        {"xcb", "wayland-0", "wayland", true},
        {"xcb", "wayland-0", nullptr, true},
        {"xcb", nullptr, "wayland", true},
        {"xcb", "", "Wayland", true},
        {"xcb", nullptr, "x11", false},
        {"xcb", "", "", false},
        {"xcb", nullptr, nullptr, false},
        // Not on X11 at all: nothing of this applies.
        {"wayland", "wayland-0", "wayland", false},
        {"offscreen", "wayland-0", "wayland", false},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        if (c.waylandDisplay)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromUtf8(c.waylandDisplay));
        if (c.sessionType)
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromUtf8(c.sessionType));
        const QString line = XwaylandNotice::line(QString::fromUtf8(c.platform), environment);
        EXPECT_EQ(!line.isEmpty(), c.said) << c.platform << " " << (c.waylandDisplay ? c.waylandDisplay : "-")
                                           << " " << (c.sessionType ? c.sessionType : "-");
        if (line.isEmpty()) continue;
        // One line, in Pippet's voice, naming each feature that stops at Wayland windows.
        EXPECT_TRUE(line.startsWith(QStringLiteral("Pippet: "))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        for (const char* feature :
             {"Xwayland", "bring a Wayland terminal forward", "typed into one", "hot key", "close the ring"})
            EXPECT_TRUE(line.contains(QString::fromUtf8(feature))) << feature;
    }
}

}  // namespace
}  // namespace pippet
