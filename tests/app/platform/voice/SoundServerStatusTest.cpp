// SPDX-License-Identifier: MIT
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "SilentSoundServer.h"
#include "platform/linux/LinuxVoicePermissions.h"
#include "platform/linux/PocketSphinxModels.h"
#include "platform/linux/SoundServerStatus.h"

namespace pippet {
namespace {

template <typename Done>
bool processUntil(Done done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A sound server that accepts the connection and never answers is asked off the caller's thread:
// the press's permission and the settings' microphone row answer at once with the last answer.
TEST(SoundServerStatus, AHungServerIsAskedWithoutHoldingUpTheAnswer) {
    QTemporaryDir dir;
    test::SilentSoundServer hung(dir.filePath(QStringLiteral("native")).toStdString());
    ASSERT_TRUE(hung.listening());
    struct Server {
        QByteArray saved = qgetenv("PULSE_SERVER");
        ~Server() { saved.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", saved); }
    } server;
    qputenv("PULSE_SERVER", QByteArray::fromStdString(hung.address()));

    {
        SoundServerStatus status;
        PocketSphinxModels models(dir.path());
        LinuxVoicePermissions permissions(models, status);
        std::optional<bool> allowed;
        int givenUpAtAnswer = -1;
        permissions.microphone([&](bool answer) {
            allowed = answer;
            givenUpAtAnswer = hung.givenUp();
        });
        ASSERT_TRUE(allowed.has_value());  // answered before microphone() returned
        EXPECT_TRUE(*allowed);             // nothing known yet: capture itself will say what is wrong
        EXPECT_EQ(givenUpAtAnswer, 0);     // not after waiting the server out
        EXPECT_FALSE(status.sourceAvailable());

        // The question reaches the server, and is given up on after its limit; the answers stand.
        EXPECT_TRUE(processUntil([&] { return hung.accepted() >= 1; }));
        EXPECT_TRUE(status.checking());
        EXPECT_TRUE(processUntil([&] { return !status.checking(); }));
        EXPECT_EQ(hung.givenUp(), hung.accepted());
    }
}

}  // namespace
}  // namespace pippet
