// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "../../platform/speech/ScopedVariable.h"
#include "AppWorld.h"
#include "app/XwaylandNotice.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::ScopedVariable;
using test::waitUntil;

// Started as a Wayland desktop starts it, with no platform named, Pippet runs on X11 through
// Xwayland: its face takes its corner, it says once what does not reach Wayland windows, and Qt's
// Wayland plugin is never tried.
TEST(WaylandSessionTest, RunsOnX11WithoutBeingTold) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    const ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt);
    const ScopedVariable sessionType("XDG_SESSION_TYPE", QByteArray("wayland"));
    // No compositor listens there: had Qt tried its Wayland plugin, it would have said so.
    const ScopedVariable waylandDisplay("WAYLAND_DISPLAY", QByteArray("wayland-pippet-none"));
    ASSERT_TRUE(world.startApp()) << world.appErrors();

    auto session = world.openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("80x24+0+0")});
    ASSERT_TRUE(session);
    ASSERT_TRUE(AppWorld::command(*session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return world.faceSince(session->claudePid, 0).has_value(); }))
        << world.appErrors();
    // At the bottom right of the 1280x800 screen.
    const QJsonObject widget = world.widget(session->claudePid);
    const int size = widget.value(QStringLiteral("size")).toInt();
    EXPECT_GT(size, 0);
    EXPECT_GT(widget.value(QStringLiteral("x")).toInt() + size, 1280 - 200) << world.appErrors();
    EXPECT_GT(widget.value(QStringLiteral("y")).toInt() + size, 800 - 200) << world.appErrors();

    EXPECT_EQ(world.stopApp(), 0);
    const QString errors = QString::fromStdString(world.appErrors());
    const QString line =
        XwaylandNotice::line(QStringLiteral("xcb"), QProcessEnvironment::systemEnvironment());
    ASSERT_FALSE(line.isEmpty());
    EXPECT_EQ(errors.count(line), 1) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("wayland\""), Qt::CaseInsensitive)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("wl_display"))) << errors.toStdString();
}

}  // namespace
}  // namespace pippet
