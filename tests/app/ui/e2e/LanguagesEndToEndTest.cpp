// SPDX-License-Identifier: MIT
// The real pippet in every interface language: each settings pane shows every text whole, Arabic
// mirrored; picking another language in the Widget pane restarts Pippet in it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "AppWorld.h"
#include "SettingsDriver.h"
#include "i18n/Languages.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::readText;
using test::SettingsDriver;
using test::SettingsWorldTest;
using test::waitUntil;
namespace fs = std::filesystem;

const char* const tabNames[] = {"widget", "animation",    "character", "listening",
                                "voice",  "conversation", "claude"};

class LanguagesEndToEnd : public SettingsWorldTest {
protected:
    bool startIn(const std::string& language) {
        fs::create_directories(world->data());
        std::ofstream(world->data() / "settings.json") << "{\"language\": \"" << language << "\"}";
        return world->startApp() && openSettings();
    }
    bool openSettings() {
        world->client().call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
            QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("OpenSettings")));
        return waitUntil([&] { return driver->showing(); });
    }
    // Shows a tab and waits until its pane has faded in.
    bool show(int row) {
        return driver->tab(row) &&
               waitUntil([&] { return driver->window().value(QStringLiteral("settled")).toBool(); });
    }
};

// PIPPET_SETTINGS_SHOTS names a folder to keep a picture of every pane in every language in;
// PIPPET_SETTINGS_LANGUAGES ("de,ar") limits the run to some languages while mending a translation.
TEST_F(LanguagesEndToEnd, EveryPaneShowsEveryTextWholeInEveryLanguage) {
    const QString shots = qEnvironmentVariable("PIPPET_SETTINGS_SHOTS");
    const QStringList only =
        qEnvironmentVariable("PIPPET_SETTINGS_LANGUAGES").split(u',', Qt::SkipEmptyParts);
    QStringList faults;
    for (const auto& language : Languages::interfaceLanguages()) {
        if (!only.isEmpty() && !only.contains(language.code)) continue;
        const std::string code = language.code.toStdString();
        ASSERT_TRUE(startIn(code)) << code << "\n" << world->appErrors();
        for (int row = 0; row < 7; ++row) {
            ASSERT_TRUE(show(row)) << code << " " << tabNames[row];
            const QJsonObject window = driver->window();
            const QString where = language.code + u'/' + QLatin1String(tabNames[row]) + QStringLiteral(": ");
            for (const QJsonValue& text : window.value(QStringLiteral("clipped")).toArray())
                faults << where + QStringLiteral("cut: ") + text.toString();
            // The sidebar leads: on the left, and on the right when the language reads right to left.
            const QRect frame = SettingsDriver::rectOf(window.value(QStringLiteral("rect")));
            const QRect sidebar = SettingsDriver::rectOf(
                driver->control(QStringLiteral("sidebar")).value(QStringLiteral("rect")));
            const bool onTheRight = sidebar.center().x() > frame.center().x();
            if (onTheRight != (language.code == QLatin1String("ar")))
                faults << where + QStringLiteral("sidebar on the wrong side");
            if (!shots.isEmpty()) {
                fs::create_directories(shots.toStdString());
                driver->shot().save(shots + QStringLiteral("/languages-") + language.code + u'-' +
                                    QString::number(row) + u'-' + QLatin1String(tabNames[row]) +
                                    QStringLiteral(".png"));
            }
        }
        // The tables are in force: the update button speaks the language.
        const QString update =
            driver->control(QStringLiteral("updateButton")).value(QStringLiteral("text")).toString();
        if ((update == QLatin1String("Check for Updates")) != (language.code == QLatin1String("en")))
            faults << language.code + QStringLiteral(": the update button says ") + update;
        EXPECT_EQ(world->stopApp(), 0) << code;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(LanguagesEndToEnd, PickingAnotherLanguageRestartsPippetInIt) {
    ASSERT_TRUE(startIn("en"));
    ASSERT_TRUE(show(0));
    const std::string firstPid = readText(world->data() / "app.pid");
    // The picker with real input: Match System, English, Русский, Українська, Deutsch, ...
    ASSERT_TRUE(driver->click(QStringLiteral("language")));
    driver->keys(
        {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] {
        return readText(world->data() / "settings.json").find("\"de\"") != std::string::npos;
    })) << readText(world->data() / "settings.json");
    // This instance quits normally, and a new one takes its place.
    ASSERT_TRUE(world->app()->waitForFinished(10000));
    EXPECT_EQ(world->app()->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(world->app()->exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] {
        const std::string pid = readText(world->data() / "app.pid");
        return !pid.empty() && pid != firstPid &&
               world->client().interface()->isServiceRegistered(QStringLiteral("dev.hollin.pippet"));
    })) << world->appErrors();
    ASSERT_TRUE(openSettings()) << world->appErrors();
    // The new instance speaks German: the Widget pane's glass picker shows its default so.
    EXPECT_TRUE(waitUntil([&] {
        return driver->control(QStringLiteral("glass")).value(QStringLiteral("text")).toString() ==
               QStringLiteral("Dunkel");
    })) << QJsonDocument(driver->control(QStringLiteral("glass"))).toJson().toStdString();
}

}  // namespace
}  // namespace pippet
