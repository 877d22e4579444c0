// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include "PrivateDesktop.h"
#include "platform/linux/X11OutsideClickMonitor.h"

namespace pippet {
namespace {

using test::PrivateDesktop;
using test::waitUntil;

TEST(X11OutsideClickMonitorTest, ReportsLeftAndRightPressesOutsideOwnWindowsOnly) {
    if (!PrivateDesktop::available({QStringLiteral("xterm"), QStringLiteral("xdotool")}))
        GTEST_SKIP() << "needs an X display with Xvfb, xterm and xdotool";
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.ok());
    // No window manager: each xterm's top-level window is a child of the root, where it was asked.
    QProcess& ours =
        desktop.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("30x8+0+0")});
    QProcess& theirs =
        desktop.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("30x8+400+0")});
    const WindowId own = desktop.windowOf(ours.processId()).toUInt();
    const WindowId other = desktop.windowOf(theirs.processId()).toUInt();
    // Whether an xterm whose window never showed still runs, and what it said.
    auto report = [&desktop](QProcess& xterm) {
        return (xterm.state() == QProcess::Running
                    ? QStringLiteral("running")
                    : QStringLiteral("ended (exit code %1)").arg(xterm.exitCode())) +
               QStringLiteral(", its output: ") + QString::fromLocal8Bit(xterm.readAllStandardError()) +
               QStringLiteral("; the display answers: ") +
               (desktop.answers() ? QStringLiteral("yes") : QStringLiteral("no"));
    };
    ASSERT_NE(own, 0u) << report(ours).toStdString();
    ASSERT_NE(other, 0u) << report(theirs).toStdString();

    auto monitor = X11OutsideClickMonitor::open(desktop.display().toUtf8());
    ASSERT_NE(monitor, nullptr);
    // What the monitor asked and reported, in order; windows below the top level are left out.
    QStringList log;
    ASSERT_TRUE(monitor->start(
        [&](WindowId window) {
            if (window == own) log.append(QStringLiteral("own?"));
            if (window == other) log.append(QStringLiteral("other?"));
            return window == own;
        },
        [&] { log.append(QStringLiteral("press")); }));

    // The monitor finds the window under the pointer when it reads the press: each step is read
    // before the pointer moves on.
    auto presses = [&] { return log.count(QStringLiteral("press")); };
    desktop.click(20, 20, 1);  // on our own window: asked, not reported
    ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    desktop.click(420, 20, 2);  // middle button: not even asked
    desktop.click(420, 20, 3);  // right button on another program's window
    ASSERT_TRUE(waitUntil([&] { return presses() == 1; })) << log.join(u' ').toStdString();
    desktop.click(900, 600, 4);  // the wheel
    desktop.click(900, 600, 1);  // left button on the bare desktop
    ASSERT_TRUE(waitUntil([&] { return presses() == 2; })) << log.join(u' ').toStdString();
    EXPECT_EQ(log, (QStringList{QStringLiteral("own?"), QStringLiteral("other?"), QStringLiteral("press"),
                                QStringLiteral("press")}));
}

TEST(X11OutsideClickMonitorTest, NoServerGivesNoMonitor) {
    EXPECT_EQ(X11OutsideClickMonitor::open(":32767"), nullptr);
}

}  // namespace
}  // namespace pippet
