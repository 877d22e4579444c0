// SPDX-License-Identifier: MIT
// The keys the menus show, pressed as a user presses them: into the open tray and widget menus, and
// into the settings window.
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "AppWorld.h"
#include "SettingsDriver.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::readText;
using test::SettingsDriver;
using test::SettingsWorldTest;
using test::waitUntil;
namespace fs = std::filesystem;

class ShortcutsEndToEnd : public SettingsWorldTest {
protected:
    bool menuClosed() {
        return waitUntil([&] { return !appWindows().intersects(m_menu); });
    }
    // Active for the application and for the window manager, whose Alt+F4 acts on the window it
    // gave the focus to.
    bool settingsActive() {
        return waitUntil([&] {
            return driver->window().value(QStringLiteral("active")).toBool() &&
                   world->activePid() == world->app()->processId();
        });
    }
    void openSettings() {
        world->client().call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
            QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("OpenSettings")));
    }
    // Quit as the menu's item quits: a normal exit that wrote what was pending and took its pid file.
    bool quitCleanly() {
        return world->app()->waitForFinished(10000) && world->app()->exitStatus() == QProcess::NormalExit &&
               world->app()->exitCode() == 0 && !fs::exists(world->data() / "app.pid");
    }
};

TEST_F(ShortcutsEndToEnd, TheOpenTrayAndWidgetMenusTakeTheKeysTheyShow) {
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) GTEST_SKIP() << "needs trayer";
    world->desktop().start(QStringLiteral("trayer"),
                           {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                            QStringLiteral("--width"), QStringLiteral("48"), QStringLiteral("--height"),
                            QStringLiteral("24"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session =
        world->openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("60x12+600+400")});
    ASSERT_TRUE(session && AppWorld::command(*session, "attach"));
    const std::optional<QRect> settled = world->settledFace(session->claudePid);
    ASSERT_TRUE(settled) << world->appErrors();
    const QPoint face = settled->center();
    const auto trayMenu = [&] { world->desktop().click(12, 12); };
    const auto widgetMenu = [&] { world->desktop().click(face.x(), face.y(), 3); };

    // Ctrl+, in the open tray menu: the menu goes and the settings window comes, ready for keys.
    ASSERT_TRUE(openMenu(trayMenu));
    driver->keys({QStringLiteral("ctrl+comma")});
    EXPECT_TRUE(settingsActive()) << world->appErrors();
    EXPECT_TRUE(menuClosed());
    driver->keys({QStringLiteral("alt+F4")});
    ASSERT_TRUE(waitUntil([&] { return !driver->showing(); }));

    // With no menu open the keys belong to whichever window has the focus: here the terminal.
    world->desktop().run(QStringLiteral("xdotool"),
                         {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                          world->desktop().windowOf(session->process->processId())});
    driver->keys({QStringLiteral("ctrl+comma")});

    // The same in the face's own menu.
    ASSERT_TRUE(openMenu(widgetMenu));
    // The press into the terminal, long handled by now, opened nothing.
    EXPECT_FALSE(driver->showing());
    driver->keys({QStringLiteral("ctrl+comma")});
    EXPECT_TRUE(settingsActive()) << world->appErrors();
    EXPECT_TRUE(menuClosed());
    EXPECT_TRUE(world->widget(session->claudePid).value(QStringLiteral("shown")).toBool());
    driver->keys({QStringLiteral("alt+F4")});
    ASSERT_TRUE(waitUntil([&] { return !driver->showing(); }));

    // The menus' own keys still move through the items: Up twice, from the bottom past "Quit Pippet", is
    // "Settings…".
    ASSERT_TRUE(openMenu(trayMenu));
    driver->keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    EXPECT_TRUE(settingsActive());
    driver->keys({QStringLiteral("alt+F4")});
    ASSERT_TRUE(waitUntil([&] { return !driver->showing(); }));

    // Ctrl+Q in the open menu quits as "Quit Pippet" does.
    ASSERT_TRUE(openMenu(trayMenu));
    driver->keys({QStringLiteral("ctrl+q")});
    EXPECT_TRUE(quitCleanly()) << world->appErrors();
}

TEST_F(ShortcutsEndToEnd, TheSettingsWindowClosesWithEscapeAndCtrlWAndQuitsWithCtrlQ) {
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    for (const char* key : {"Escape", "ctrl+w"}) {
        openSettings();
        ASSERT_TRUE(settingsActive()) << key;
        driver->keys({QString::fromLatin1(key)});
        EXPECT_TRUE(waitUntil([&] { return !driver->showing(); })) << key;
    }

    // A shortcut field that records takes Escape: it stops recording, and the window stays.
    openSettings();
    ASSERT_TRUE(settingsActive());
    ASSERT_TRUE(driver->tab(5));
    const auto field = [&] { return driver->control(QStringLiteral("shortcut")); };
    const QString shortcut = field().value(QStringLiteral("text")).toString();
    ASSERT_TRUE(driver->click(QStringLiteral("shortcut")));
    const auto recording = [&] { return field().value(QStringLiteral("checked")).toBool(); };
    ASSERT_TRUE(waitUntil(recording));
    driver->keys({QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !recording(); }));
    EXPECT_TRUE(driver->showing());
    EXPECT_EQ(field().value(QStringLiteral("text")).toString(), shortcut);
    // No longer recording, the next Escape is the window's.
    driver->keys({QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !driver->showing(); }));

    // Ctrl+Q while typing the persona: Pippet quits the way its menu item does, the text saved first.
    openSettings();
    ASSERT_TRUE(settingsActive());
    ASSERT_TRUE(driver->tab(2));
    ASSERT_TRUE(driver->click(QStringLiteral("prompt")));
    ASSERT_TRUE(driver->click(QStringLiteral("characterText")));
    driver->keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    driver->type(QStringLiteral("Talk like a pirate."));
    driver->keys({QStringLiteral("ctrl+q")});
    EXPECT_TRUE(quitCleanly()) << world->appErrors();
    EXPECT_EQ(readText(world->data() / "character.md"), "Talk like a pirate.");
}

}  // namespace
}  // namespace pippet
