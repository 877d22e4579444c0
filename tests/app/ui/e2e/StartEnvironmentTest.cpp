// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "AppWorld.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::waitUntil;

// Started outside a desktop session, Pippet says plainly what is missing.
TEST(StartEnvironmentTest, WithoutADisplayOrABusItSaysWhatIsMissing) {
    if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    AppWorld world;
    ASSERT_TRUE(world.ready());
    const QString program = QString::fromStdString(AppWorld::pippet().string());

    // Each row pairs a DISPLAY value with the stderr text it must produce; the empty one leaves
    // the variable unset.
    for (const auto& [display, message] :
         {std::pair<QString, QString>{QString(), "Pippet: no display: DISPLAY is not set."},
          std::pair<QString, QString>{QStringLiteral(":97"), "Pippet: cannot open the display :97."}}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited platform choice or Wayland socket could let Qt start without X, so both go
        // along with DISPLAY.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(program, {});
        // The exit code and the complete stderr can be read only once the process has ended; a
        // start that hangs fails here after 20 s.
        ASSERT_TRUE(app.waitForFinished(20000));
        EXPECT_EQ(app.exitCode(), 1);
        const QString errors = QString::fromUtf8(app.readAllStandardError());
        // A prefix match, so any warning printed ahead of the message fails the test.
        EXPECT_TRUE(errors.startsWith(message)) << errors.toStdString();
        // Qt's own platform plugin error suggests reinstalling the application; it must not appear
        // as well.
        EXPECT_FALSE(errors.contains(QStringLiteral("Reinstalling"))) << errors.toStdString();
    }

    // Without a bus it still shows attached sessions, and says why none can reach it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(program, {});
    QString errors;
    // This process is not expected to exit, so its output is polled. Each read drains the pipe,
    // hence the appending, and the newline shows that the first line is whole before its start is
    // compared.
    EXPECT_TRUE(waitUntil([&] {
        errors += QString::fromUtf8(app.readAllStandardError());
        return errors.contains(QStringLiteral("\n"));
    }, std::chrono::seconds(20)));
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Pippet: no session bus (DBUS_SESSION_BUS_ADDRESS is not set)")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("dbus-launch"))) << errors.toStdString();
    app.terminate();
    // Gives the app time to act on SIGTERM, since the QProcess destructor kills a process that is
    // still running.
    app.waitForFinished(10000);
}

}  // namespace
}  // namespace pippet
