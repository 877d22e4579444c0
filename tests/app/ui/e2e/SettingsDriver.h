// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <QDBusMessage>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "AppWorld.h"

namespace pippet::test {

// Drives the running application's settings window with real pointer and key events, reading
// where its controls are from the debug object.
class SettingsDriver {
public:
    explicit SettingsDriver(AppWorld& world) : m_world(world) {}

    // The window as the application describes it (see DebugProbe::SettingsWindow).
    QJsonObject window() const {
        const QDBusMessage reply = m_world.client().call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
            QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("SettingsWindow")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).object();
    }
    bool showing() const { return window().value(QStringLiteral("visible")).toBool(); }
    int windows() const { return window().value(QStringLiteral("windows")).toInt(); }
    QJsonObject control(const QString& name) const { return controlIn(window(), name); }
    static QJsonObject controlIn(const QJsonObject& window, const QString& name) {
        for (const QJsonValue& value : window.value(QStringLiteral("controls")).toArray())
            if (value.toObject().value(QStringLiteral("name")).toString() == name) return value.toObject();
        return {};
    }
    static QRect rectOf(const QJsonValue& value) {
        const QJsonArray r = value.toArray();
        return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
    }
    QRect frame() const { return rectOf(window().value(QStringLiteral("rect"))); }

    // Clicks the middle of a named control once it shows and the window is at rest (a pane fading
    // in or a part unfolding moves what is below it); false when it never does.
    bool click(const QString& name, QPoint offset = {}) {
        QJsonObject found;
        if (!waitUntil([&] {
                const QJsonObject now = window();
                found = controlIn(now, name);
                return !found.isEmpty() && now.value(QStringLiteral("settled")).toBool();
            }))
            return false;
        const QRect rect = rectOf(found.value(QStringLiteral("rect")));
        QPoint at = rect.center() + offset;
        // A check box or radio button answers on its box and label only, not on the rest of its row.
        const QString kind = found.value(QStringLiteral("class")).toString();
        if (kind == QLatin1String("QCheckBox") || kind == QLatin1String("QRadioButton"))
            at = QPoint(rect.left() + 8, rect.center().y()) + offset;
        m_world.desktop().click(at.x(), at.y());
        return true;
    }
    // Selects a tab with a click on its sidebar row.
    bool tab(int row) {
        const QJsonArray rows = control(QStringLiteral("sidebar")).value(QStringLiteral("rows")).toArray();
        if (row >= rows.size()) return false;
        const QPoint at = rectOf(rows.at(row)).center();
        m_world.desktop().click(at.x(), at.y());
        return waitUntil(
            [&] { return control(QStringLiteral("sidebar")).value(QStringLiteral("value")).toInt() == row; });
    }
    // Keys as xdotool names them ("Up", "ctrl+alt+k"), to whatever has the focus.
    void keys(const QStringList& names) {
        m_world.desktop().run(
            QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + names);
    }
    void type(const QString& text) {
        m_world.desktop().run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                          QStringLiteral("40"), text});
    }

    // A picture of the window alone, as it is on screen now.
    QImage shot() const {
        const QRect rect = frame();
        return m_world.screenshot().copy(rect);
    }

private:
    AppWorld& m_world;
};

// Screenshots of every pane of the settings window in `language` ("en", "de", "ar", "ja", ...),
// written to `dir` as settings-<language>-<n>-<tab>.png. Starts Pippet in the world with that
// interface language and stops it afterwards. The names of the files written, empty on failure.
inline QStringList shootSettingsPanes(AppWorld& world, const QString& language, const fs::path& dir) {
    fs::create_directories(world.data());
    std::ofstream(world.data() / "settings.json") << "{\"language\": \"" << language.toStdString() << "\"}";
    if (!world.startApp()) return {};
    // The window comes up as the delegate makes it the first time.
    QDBusMessage open = QDBusMessage::createMethodCall(
        QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
        QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("OpenSettings"));
    world.client().call(open);
    SettingsDriver driver(world);
    if (!waitUntil([&] { return driver.showing(); })) return {};
    static const char* tabs[] = {"widget", "animation",    "character", "listening",
                                 "voice",  "conversation", "claude"};
    QStringList written;
    fs::create_directories(dir);
    for (int row = 0; row < 7; ++row) {
        if (!driver.tab(row)) return {};
        // Once the new pane has faded in; one more round trip, and it is drawn.
        const auto settled = [&] { return driver.window().value(QStringLiteral("settled")).toBool(); };
        waitUntil(settled);
        // The persona editor unfolded, and the answer to a check for updates, shown as well.
        if (tabs[row] == std::string("character") && driver.click(QStringLiteral("prompt")))
            waitUntil(
                [&] { return !driver.control(QStringLiteral("characterText")).isEmpty() && settled(); });
        if (tabs[row] == std::string("claude") && driver.click(QStringLiteral("updateButton")))
            waitUntil([&] {
                return !driver.control(QStringLiteral("updateStatus"))
                            .value(QStringLiteral("text"))
                            .toString()
                            .isEmpty();
            });
        driver.window();
        const QImage image = driver.shot();
        const fs::path file = dir / ("settings-" + language.toStdString() + "-" + std::to_string(row) + "-" +
                                     tabs[row] + ".png");
        if (!image.save(QString::fromStdString(file.string()))) return {};
        written.append(QString::fromStdString(file.string()));
    }
    world.stopApp();
    return written;
}

// A test with Pippet running on the private desktop and its settings window at hand.
class SettingsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        world = std::make_unique<AppWorld>();
        ASSERT_TRUE(world->ready());
        driver = std::make_unique<SettingsDriver>(*world);
    }
    void TearDown() override {
        driver.reset();
        world.reset();
    }

    // The application's windows that show now: faces, the tray icon, menus, the settings window.
    QSet<QString> appWindows() const {
        const QString list = world->desktop().run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(world->app()->processId())});
        const QStringList ids = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return QSet<QString>(ids.begin(), ids.end());
    }
    // Opens a menu with `click` and waits until it shows; tries again while the click came too early.
    bool openMenu(const std::function<void()>& click) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const QSet<QString> before = appWindows();
            click();
            if (waitUntil([&] { return !(m_menu = appWindows() - before).isEmpty(); },
                          std::chrono::seconds(2)))
                return true;
        }
        return false;
    }

    std::unique_ptr<AppWorld> world;
    std::unique_ptr<SettingsDriver> driver;
    QSet<QString> m_menu;  // the last menu openMenu saw open
};

}  // namespace pippet::test
