// SPDX-License-Identifier: MIT
#include <sys/stat.h>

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

class SettingsEndToEnd : public SettingsWorldTest {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            GTEST_SKIP() << "needs trayer";
        SettingsWorldTest::SetUp();
    }

    std::string settingsFile() const { return readText(world->data() / "settings.json"); }
    bool stored(const std::string& fragment) const {
        return settingsFile().find(fragment) != std::string::npos;
    }
    bool waitStored(const std::string& fragment) {
        return waitUntil([&] { return stored(fragment); });
    }
    std::optional<AppWorld::Terminal> attachedSession() {
        auto session =
            world->openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("60x12+600+400")});
        if (!session || !AppWorld::command(*session, "attach")) return std::nullopt;
        if (!waitUntil(
                [&] { return world->widget(session->claudePid).value(QStringLiteral("shown")).toBool(); }))
            return std::nullopt;
        return session;
    }
    QRect face(int pid) {
        const QJsonObject widget = world->widget(pid);
        const int size = widget.value(QStringLiteral("size")).toInt();
        return QRect(widget.value(QStringLiteral("x")).toInt(), widget.value(QStringLiteral("y")).toInt(),
                     size, size);
    }
    // The window closes as its title bar's close button would close it.
    void closeWindow() {
        const QRect frame = driver->frame();
        world->desktop().run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(frame.center().x()),
             QString::number(frame.top() + 20), QStringLiteral("click"), QStringLiteral("1")});
        // The key goes to the window that has the focus: only once the click has given it to the
        // settings window does Alt+F4 close it.
        EXPECT_TRUE(waitUntil([&] { return driver->window().value(QStringLiteral("active")).toBool(); }));
        driver->keys({QStringLiteral("alt+F4")});
    }
    // Opens a menu and, once it shows, picks "Settings…", `ups` items up from the bottom, with the
    // keyboard.
    bool fromMenu(const std::function<void()>& open, int ups, bool showingAlready = false) {
        if (!openMenu(open)) return false;
        QStringList keys;
        for (int i = 0; i < ups; ++i) keys << QStringLiteral("Up");
        driver->keys(keys << QStringLiteral("Return"));
        return waitUntil([&] {
            const QJsonObject window = driver->window();
            return window.value(QStringLiteral("visible")).toBool() &&
                   (!showingAlready || window.value(QStringLiteral("active")).toBool());
        });
    }
    int settingsWindowsOnScreen() const {
        return world->desktop()
            .run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^Pippet Settings$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    }
};

TEST_F(SettingsEndToEnd, TrayMenuRingBubbleAndWidgetMenuOpenTheOneWindow) {
    // A system tray on the top edge, as a desktop panel gives one.
    world->desktop().start(QStringLiteral("trayer"),
                           {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                            QStringLiteral("--width"), QStringLiteral("48"), QStringLiteral("--height"),
                            QStringLiteral("24"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();
    EXPECT_EQ(driver->windows(), 0);

    // The tray icon's menu: "Settings…" is the second item from the bottom.
    ASSERT_TRUE(fromMenu([&] { world->desktop().click(12, 12); }, 2)) << world->appErrors();
    EXPECT_TRUE(waitUntil([&] { return driver->window().value(QStringLiteral("active")).toBool(); }));
    EXPECT_EQ(driver->windows(), 1);
    const QRect first = driver->frame();
    EXPECT_GE(first.width(), 660);
    EXPECT_GE(first.height(), 440);
    // The first time it stands in the middle of the 1280 × 800 screen.
    EXPECT_LE((first.center() - QPoint(640, 400)).manhattanLength(), 60) << first.x() << "," << first.y();
    // A tab chosen now is still chosen when the window comes back.
    ASSERT_TRUE(driver->tab(3));

    closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !driver->showing(); }));

    // The ring's settings bubble: a double click on the face opens the ring, a click on the bubble
    // shows the window again.
    const QPoint centre = face(session->claudePid).center();
    world->desktop().run(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("100"), QStringLiteral("1")});
    QJsonObject bubble;
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject ring = world->widget(session->claudePid).value(QStringLiteral("ring")).toObject();
        if (ring.value(QStringLiteral("moving")).toBool()) return false;
        for (const QJsonValue& value : ring.value(QStringLiteral("bubbles")).toArray())
            if (value.toObject().value(QStringLiteral("item")).toString() == QLatin1String("settings") &&
                value.toObject().value(QStringLiteral("opacity")).toDouble() >= 1.0)
                bubble = value.toObject();
        return !bubble.isEmpty();
    })) << world->appErrors();
    world->desktop().click(qRound(bubble.value(QStringLiteral("x")).toDouble()),
                           qRound(bubble.value(QStringLiteral("y")).toDouble()));
    ASSERT_TRUE(waitUntil([&] { return driver->showing(); })) << world->appErrors();
    EXPECT_EQ(driver->windows(), 1);
    EXPECT_EQ(driver->frame().topLeft(), first.topLeft());
    closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !driver->showing(); }));
    // The ring closes with a click elsewhere.
    world->desktop().click(1200, 760);
    waitUntil([&] { return !world->widget(session->claudePid).value(QStringLiteral("ringOpen")).toBool(); });

    // The widget's own menu: "Settings…" comes before "Hide for This Session" and "Quit Pippet".
    ASSERT_TRUE(fromMenu([&] { world->desktop().click(centre.x(), centre.y(), 3); }, 3))
        << world->appErrors();
    EXPECT_EQ(driver->windows(), 1);
    EXPECT_EQ(settingsWindowsOnScreen(), 1);
    EXPECT_EQ(driver->control(QStringLiteral("sidebar")).value(QStringLiteral("value")).toInt(), 3);
    EXPECT_TRUE(world->widget(session->claudePid).value(QStringLiteral("shown")).toBool());

    // Asked for while it shows, it stays the one window.
    world->desktop().click(driver->frame().left() + 5, driver->frame().bottom() + 40);
    EXPECT_TRUE(fromMenu([&] { world->desktop().click(centre.x(), centre.y(), 3); }, 3, true));
    EXPECT_TRUE(waitUntil([&] { return driver->window().value(QStringLiteral("active")).toBool(); }));
    EXPECT_EQ(settingsWindowsOnScreen(), 1);
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(SettingsEndToEnd, EveryPaneChangesTheSettingsAndTheLiveWidgetsFollow) {
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();
    const int pid = session->claudePid;
    world->client().call(QDBusMessage::createMethodCall(
        QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
        QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("OpenSettings")));
    ASSERT_TRUE(waitUntil([&] { return driver->window().value(QStringLiteral("active")).toBool(); }));

    // Widget: size with the keyboard on the slider, always on top, lock.
    const int before = face(pid).width();
    ASSERT_TRUE(driver->click(QStringLiteral("size")));
    driver->keys({QStringLiteral("Home"), QStringLiteral("Right"), QStringLiteral("Right")});
    EXPECT_TRUE(waitStored("\"size\": 48.0")) << settingsFile();
    EXPECT_TRUE(waitUntil([&] { return face(pid).width() == 48; })) << before;
    ASSERT_TRUE(driver->click(QStringLiteral("topmost")));
    EXPECT_TRUE(waitStored("\"topmost\": false"));
    EXPECT_TRUE(waitUntil([&] { return !world->widget(pid).value(QStringLiteral("topmost")).toBool(); }));
    ASSERT_TRUE(driver->click(QStringLiteral("locked")));
    ASSERT_TRUE(waitStored("\"locked\": true"));
    // Locked, a drag leaves the face where it is.
    const QRect locked = face(pid);
    world->desktop().run(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(locked.center().x()),
         QString::number(locked.center().y()), QStringLiteral("mousedown"), QStringLiteral("1"),
         QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-80"),
         QStringLiteral("-60"), QStringLiteral("mousemove_relative"), QStringLiteral("--"),
         QStringLiteral("-40"), QStringLiteral("-30"), QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_EQ(face(pid).topLeft(), locked.topLeft());

    // Animation: idle play off, sleep one step up.
    ASSERT_TRUE(driver->tab(1));
    ASSERT_TRUE(driver->click(QStringLiteral("idleFun")));
    EXPECT_TRUE(waitStored("\"idleFun\": false"));
    EXPECT_FALSE(driver->control(QStringLiteral("idleFrequency")).value(QStringLiteral("enabled")).toBool());
    ASSERT_TRUE(driver->click(QStringLiteral("sleepAfterMinutes")));
    driver->keys({QStringLiteral("Up")});
    EXPECT_TRUE(waitStored("\"sleepAfterMinutes\": 15"));

    // Character: on, and a persona typed into the unfolded editor.
    ASSERT_TRUE(driver->tab(2));
    ASSERT_TRUE(driver->click(QStringLiteral("useCharacter")));
    EXPECT_TRUE(waitStored("\"useCharacter\": true"));
    ASSERT_TRUE(driver->click(QStringLiteral("prompt")));
    ASSERT_TRUE(driver->click(QStringLiteral("characterText")));
    driver->keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    driver->type(QStringLiteral("Talk like a pirate."));
    EXPECT_TRUE(waitUntil([&] { return readText(world->data() / "character.md") == "Talk like a pirate."; }))
        << readText(world->data() / "character.md");

    // Speech Recognition: a cloud service and its key, private to the user.
    ASSERT_TRUE(driver->tab(3));
    ASSERT_TRUE(driver->click(QStringLiteral("sttProvider")));
    driver->keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitStored("\"sttProvider\": \"openai\""));
    ASSERT_TRUE(driver->click(QStringLiteral("apiKey")));
    driver->type(QStringLiteral("sk-e2e-secret"));
    const fs::path keys = world->data() / "keys.json";
    EXPECT_TRUE(waitUntil([&] {
        return readText(keys).find("\"openai\":\"sk-e2e-secret\"") != std::string::npos;
    })) << readText(keys);
    struct stat info {};
    ASSERT_EQ(::stat(keys.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(driver->control(QStringLiteral("apiKey")).contains(QStringLiteral("text")));

    // Voice: another service, and a faster voice on the slider.
    ASSERT_TRUE(driver->tab(4));
    ASSERT_TRUE(driver->click(QStringLiteral("ttsProvider")));
    driver->keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(waitStored("\"ttsProvider\": \"openai\""));
    ASSERT_TRUE(driver->click(QStringLiteral("ttsSpeed")));
    driver->keys({QStringLiteral("End")});
    EXPECT_TRUE(waitStored("\"ttsSpeed\": 2.0"));

    // Conversation: the mode, and a shortcut recorded from real key presses.
    ASSERT_TRUE(driver->tab(5));
    ASSERT_TRUE(driver->click(QStringLiteral("conversation")));
    EXPECT_TRUE(waitStored("\"voiceMode\": \"conversation\""));
    ASSERT_TRUE(driver->click(QStringLiteral("shortcut")));
    ASSERT_TRUE(waitUntil([&] {
        return driver->control(QStringLiteral("shortcut")).value(QStringLiteral("checked")).toBool();
    }));
    driver->keys({QStringLiteral("shift+a")});  // refused: no Control, Alt or Super
    driver->keys({QStringLiteral("ctrl+alt+k")});
    EXPECT_TRUE(waitStored("\"hotKeyCode\": 40")) << settingsFile();
    EXPECT_TRUE(stored("\"hotKeyModifiers\": 6144"));
    EXPECT_FALSE(driver->control(QStringLiteral("shortcut")).value(QStringLiteral("checked")).toBool());
    EXPECT_EQ(driver->control(QStringLiteral("shortcut")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Ctrl+Alt+K"));

    // The new hot key works from the session's terminal: a conversation starts.
    const QString terminal = world->desktop().windowOf(session->process->processId());
    world->desktop().run(QStringLiteral("xdotool"),
                         {QStringLiteral("windowactivate"), QStringLiteral("--sync"), terminal});
    world->desktop().run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject widget = world->widget(pid);
        return widget.value(QStringLiteral("mic")).toInt() != 0 ||
               !widget.value(QStringLiteral("caption")).toString().isEmpty();
    })) << world->appErrors();

    // Claude Code: the plugin's state as the installer left it, and the update row.
    ASSERT_TRUE(driver->tab(6));
    // The installer's last state, as it reported it, is what the plugin row says.
    static const QRegularExpression line(QStringLiteral("^pippet-debug plugin state=(\\S+) text=(.*)$"),
                                         QRegularExpression::MultilineOption);
    QString state, message;
    for (auto matches = line.globalMatch(QString::fromStdString(world->appErrors())); matches.hasNext();) {
        const auto match = matches.next();
        state = match.captured(1);
        message = match.captured(2);
    }
    const QString plugin =
        driver->control(QStringLiteral("pluginStatus")).value(QStringLiteral("text")).toString();
    if (state == QLatin1String("unknown") || state == QLatin1String("installed"))
        EXPECT_TRUE(plugin == QStringLiteral("Installed") || plugin == QStringLiteral("Not installed"))
            << plugin.toStdString();
    else
        EXPECT_EQ(plugin, message) << state.toStdString();
    EXPECT_EQ(driver->control(QStringLiteral("updateButton")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Check for Updates"));

    // The key was never written where it could be read back.
    EXPECT_EQ(world->appErrors().find("sk-e2e-secret"), std::string::npos);
    EXPECT_EQ(world->stopApp(), 0);
}

// Shoots every pane; PIPPET_SETTINGS_SHOTS names the folder to keep them in and
// PIPPET_SETTINGS_LANGUAGE the interface language ("en" unless set).
TEST_F(SettingsEndToEnd, ScreenshotsOfEveryPane) {
    const QString language = qEnvironmentVariableIsSet("PIPPET_SETTINGS_LANGUAGE")
                                 ? qEnvironmentVariable("PIPPET_SETTINGS_LANGUAGE")
                                 : QStringLiteral("en");
    const fs::path dir = qEnvironmentVariableIsSet("PIPPET_SETTINGS_SHOTS")
                             ? fs::path(qEnvironmentVariable("PIPPET_SETTINGS_SHOTS").toStdString())
                             : world->root() / "shots";
    const QStringList files = test::shootSettingsPanes(*world, language, dir);
    ASSERT_EQ(files.size(), 7) << world->appErrors();
    for (const QString& file : files) {
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_GE(image.width(), 660);
        EXPECT_GE(image.height(), 440);
    }
}

}  // namespace
}  // namespace pippet
