// SPDX-License-Identifier: MIT
// Replies read aloud by the real application with speech-dispatcher as a desktop has it: nothing
// started for Pippet (no SPEECHD_ADDRESS), libspeechd starting the daemon on demand, the sound
// server's socket in the user's runtime folder; or speech-dispatcher not there at all.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <QFile>
#include <QStandardPaths>

#include "../../platform/speech/ScopedVariable.h"
#include "../../platform/voice/PrivatePulse.h"
#include "AppWorld.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::readText;
using test::waitUntil;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ReadAloudEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        if (!QFile::exists(QStringLiteral("/usr/bin/speech-dispatcher")) ||
            !QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")))
            GTEST_SKIP() << "speech-dispatcher with espeak-ng is not installed";
        pulse = std::make_unique<test::PrivatePulse>();
        if (!pulse->ready()) GTEST_SKIP() << "no pulseaudio server could be started";
        world = std::make_unique<AppWorld>();
        ASSERT_TRUE(world->ready());
        fs::create_directories(world->root() / "run" / "pulse");
        fs::create_symlink(pulse->server().mid(5).toStdString(), world->root() / "run" / "pulse" / "native");
        // The daemon the application starts outlives its starter: this process adopts it, to stop it.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    void TearDown() override {
        if (world) {
            world->stopApp();
            const std::string text =
                readText(world->root() / "run" / "speech-dispatcher" / "pid" / "speech-dispatcher.pid");
            if (const pid_t daemon = text.empty() ? 0 : std::stoi(text); daemon > 0) {
                ::kill(daemon, SIGTERM);
                if (!waitUntil([daemon] { return gone(daemon); }, 5s)) {
                    ::kill(daemon, SIGKILL);
                    waitUntil([daemon] { return gone(daemon); });
                }
            }
        }
        world.reset();
        pulse.reset();
    }
    static bool gone(pid_t pid) {
        ::waitpid(pid, nullptr, WNOHANG);
        return ::kill(pid, 0) != 0;
    }

    // A session attached, its ring opened with a real double click and its speaker bubble clicked.
    std::optional<AppWorld::Terminal> sessionReadingAloud() {
        auto session =
            world->openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("80x24+0+0")});
        if (!session || !AppWorld::command(*session, "attach")) return std::nullopt;
        const int pid = session->claudePid;
        const std::optional<QRect> face = world->settledFace(pid);
        if (!face) return std::nullopt;
        world->desktop().run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(face->center().x()),
             QString::number(face->center().y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("100"), QStringLiteral("1")});
        // Landed: every bubble fully shown and the ring still.
        std::optional<QPoint> speaker;
        if (!waitUntil([&] {
                const QJsonObject ring = world->widget(pid).value(QStringLiteral("ring")).toObject();
                if (ring.value(QStringLiteral("moving")).toBool()) return false;
                speaker.reset();
                for (const QJsonValue& value : ring.value(QStringLiteral("bubbles")).toArray()) {
                    const QJsonObject bubble = value.toObject();
                    if (bubble.value(QStringLiteral("opacity")).toDouble() < 1.0) return false;
                    if (bubble.value(QStringLiteral("item")).toString() == QLatin1String("speaker"))
                        speaker = QPoint(qRound(bubble.value(QStringLiteral("x")).toDouble()),
                                         qRound(bubble.value(QStringLiteral("y")).toDouble()));
                }
                return speaker.has_value();
            }))
            return std::nullopt;
        world->desktop().click(speaker->x(), speaker->y());
        return session;
    }
    // A stop event whose reply is `reply`, as Claude Code sends it when it has answered.
    bool replied(const AppWorld::Terminal& session, const QString& reply) {
        QString input = QString::fromStdString(readText(AppWorld::hookInput("Stop")));
        input.replace(QStringLiteral("All done: ran 4 tools."), reply);
        const fs::path file = world->root() / "stop.json";
        std::ofstream(file) << input.toStdString();
        return AppWorld::command(session, "hook " + file.string());
    }
    QString caption(int pid) { return world->widget(pid).value(QStringLiteral("caption")).toString(); }
    int mic(int pid) { return world->widget(pid).value(QStringLiteral("mic")).toInt(); }

    // The application as a desktop starts it: nothing of the test's sound or speech servers named.
    const test::ScopedVariable noSpeechAddress{"SPEECHD_ADDRESS", std::nullopt};
    const test::ScopedVariable noPulseServer{"PULSE_SERVER", std::nullopt};
    std::unique_ptr<test::PrivatePulse> pulse;
    std::unique_ptr<AppWorld> world;
};

TEST_F(ReadAloudEndToEnd, TheFirstReplyStartsTheSystemVoiceAndIsHeard) {
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = sessionReadingAloud();
    ASSERT_TRUE(session) << world->appErrors();
    const int pid = session->claudePid;

    test::MonitorRecording speaker(pulse->server());
    ASSERT_TRUE(speaker.start());
    ASSERT_TRUE(replied(*session, QStringLiteral("Hello world. The tests pass again.")));
    // Heard on the speaker; then the reading ends (the microphone bubble is idle again).
    bool heard = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            heard = heard || speaker.loudnessNow() > 0.02;
            return world->app()->state() != QProcess::Running || (heard && mic(pid) == 0);
        },
        60s))
        << QJsonDocument(world->widget(pid)).toJson().toStdString() << world->appErrors();
    speaker.stop();
    ASSERT_EQ(world->app()->state(), QProcess::Running) << world->appErrors();
    EXPECT_TRUE(heard);
    EXPECT_FALSE(caption(pid).startsWith(QStringLiteral("Voice failed"))) << caption(pid).toStdString();
    EXPECT_FALSE(world->widget(pid).isEmpty());
    EXPECT_EQ(world->stopApp(), 0) << world->appErrors();
}

TEST_F(ReadAloudEndToEnd, WithoutSpeechDispatcherTheCaptionSaysTheVoiceFailed) {
    // speech-dispatcher hidden from the application alone: a mount namespace of its own with the
    // program covered.
    const char* hide = "mount --bind /dev/null /usr/bin/speech-dispatcher";
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QStringLiteral("sh"), QStringLiteral("-c"), QString::fromLatin1(hide)});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no private mount namespace can be made here: "
                     << probe.readAllStandardError().toStdString();
    const fs::path program = world->root() / "pippet-without-speech";
    std::ofstream(program) << "#!/bin/sh\nexec unshare --mount --propagation private sh -c '" << hide
                           << " && exec \"$0\"' " << AppWorld::pippet().string() << "\n";
    fs::permissions(program, fs::perms::owner_all);

    ASSERT_TRUE(world->startApp(program)) << world->appErrors();
    auto session = sessionReadingAloud();
    ASSERT_TRUE(session) << world->appErrors();
    const int pid = session->claudePid;
    ASSERT_TRUE(replied(*session, QStringLiteral("Hello world. The tests pass again.")));
    EXPECT_TRUE(waitUntil(
        [&] {
            return caption(pid) ==
                       QStringLiteral("Voice failed: No system voice: speech-dispatcher is not available.") ||
                   world->app()->state() != QProcess::Running;
        },
        30s))
        << caption(pid).toStdString() << world->appErrors();
    ASSERT_EQ(world->app()->state(), QProcess::Running) << world->appErrors();
    // Still answering, and the next reply fails the same way rather than hanging.
    ASSERT_TRUE(waitUntil([&] { return caption(pid).isEmpty(); }, 30s)) << caption(pid).toStdString();
    ASSERT_TRUE(replied(*session, QStringLiteral("A second reply.")));
    EXPECT_TRUE(waitUntil([&] { return caption(pid).startsWith(QStringLiteral("Voice failed: ")); }, 30s))
        << caption(pid).toStdString() << world->appErrors();
    EXPECT_EQ(world->stopApp(), 0) << world->appErrors();
}

}  // namespace
}  // namespace pippet
