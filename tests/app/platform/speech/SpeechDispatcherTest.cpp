// SPDX-License-Identifier: MIT
// The system voice through a private speech-dispatcher speaking into a private PulseAudio server.
#include "SoundServers.h"

#include "../../ui/shell/PrivateBus.h"

#include "platform/linux/SpeechDispatcherSynthesizer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace pippet {
namespace {

using namespace std::chrono_literals;

// How one utterance ended.
struct Ending {
    enum Kind { finished, cancelled, failed } kind;
    QString message;
};

void watch(SpeechSynthesizer& synthesizer, std::optional<Ending>& ending) {
    synthesizer.onFinish = [&ending] { ending = Ending{Ending::finished, {}}; };
    synthesizer.onCancel = [&ending] { ending = Ending{Ending::cancelled, {}}; };
    synthesizer.onFailure = [&ending](const QString& message) { ending = Ending{Ending::failed, message}; };
}

Utterance english(const char* text) {
    return {QString::fromUtf8(text), QStringLiteral("en"), {}, 1.0};
}

TEST(SpeechDispatcherRateTest, DoublingTheRateAddsOneHundred) {
    const std::pair<double, int> cases[] = {{1.0, 0}, {2.0, 100}, {0.5, -100}, {4.0, 100}, {0.1, -100}, {1.41421356, 50}, {0.0, 0}};
    for (const auto& [rate, daemon] : cases) EXPECT_EQ(SpeechDispatcherSynthesizer::daemonRate(rate), daemon) << rate;
}

TEST(SpeechDispatcherRateTest, AReadingMayTakeTwiceItsNormalTimeBeforeItCountsAsStuck) {
    using std::chrono::milliseconds;
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(), {}, {}, 1.0}), milliseconds(5000));
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(150, u'a'), {}, {}, 1.0}), milliseconds(25000));
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(150, u'a'), {}, {}, 2.0}), milliseconds(15000));
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(150, u'a'), {}, {}, 0.1}), milliseconds(45000));
}

class SpeechDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString failure = test::SoundServers::shared().startSpeechDispatcher();
        if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    }
};

TEST_F(SpeechDispatcherTest, ReadsAloudIntoTheSoundServerAndReportsTheEnd) {
    SpeechDispatcherSynthesizer synthesizer(false);
    std::optional<Ending> ending;
    watch(synthesizer, ending);
    test::MonitorRecording monitor;
    ASSERT_TRUE(monitor.start());
    synthesizer.speak(english("The tests pass. The branch is ready to merge."));
    EXPECT_TRUE(synthesizer.isSpeaking());
    ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 20s));
    EXPECT_EQ(ending->kind, Ending::finished) << ending->message.toStdString();
    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_GT(monitor.stop(), 0.02);

    // The voice list arrived with the connection: plain voices with language tags, English among them.
    const QList<SystemVoice> voices = synthesizer.voices();
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [](const SystemVoice& voice) {
        return voice.language == QStringLiteral("en-US") && !voice.identifier.isEmpty();
    }));
    EXPECT_TRUE(std::none_of(voices.begin(), voices.end(),
                             [](const SystemVoice& voice) { return voice.identifier.contains(u'+'); }));

    // A named voice and the fastest rate read too.
    ending.reset();
    synthesizer.speak({QStringLiteral("Zwei Tests sind fehlgeschlagen."), QStringLiteral("de"), QStringLiteral("German"), 2.0});
    ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 20s));
    EXPECT_EQ(ending->kind, Ending::finished);
}

TEST_F(SpeechDispatcherTest, StopSilencesWithoutACallbackAndTheNextReadingWorks) {
    SpeechDispatcherSynthesizer synthesizer(false);
    std::optional<Ending> ending;
    watch(synthesizer, ending);
    test::MonitorRecording monitor;
    ASSERT_TRUE(monitor.start());
    synthesizer.speak(english("This is a long reply that goes on and on, sentence after sentence, so that there "
                              "is plenty of time to stop it before it reaches its end. And it goes on further."));
    ASSERT_TRUE(test::waitUntil([&] { return monitor.loudnessNow() > 0.02; }, 20s));
    synthesizer.stopSpeaking();
    EXPECT_FALSE(synthesizer.isSpeaking());
    monitor.stop();
    // Silence once the daemon's cancel has gone through and the sound server's buffer played out.
    ASSERT_TRUE(monitor.start());
    const auto after = monitor.loudnessAfter(1.2, 0.5);
    monitor.stop();
    ASSERT_TRUE(after);
    EXPECT_LT(*after, 0.005);
    EXPECT_FALSE(ending.has_value());

    synthesizer.speak(english("Again."));
    ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 20s));
    EXPECT_EQ(ending->kind, Ending::finished);
}

TEST(SpeechDispatcherFailureTest, NoDaemonFailsAtOnceAndTheDaemonQuittingEndsTheReading) {
    const QByteArray saved = qgetenv("SPEECHD_ADDRESS");
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("sock"));
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
    {
        SpeechDispatcherSynthesizer synthesizer(false);
        std::optional<Ending> ending;
        watch(synthesizer, ending);
        synthesizer.speak(english("Nobody will read this."));
        ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }));
        EXPECT_EQ(ending->kind, Ending::failed);
        EXPECT_EQ(ending->message, QStringLiteral("No system voice: speech-dispatcher is not available."));
        EXPECT_FALSE(synthesizer.isSpeaking());
        EXPECT_TRUE(synthesizer.voices().isEmpty());

        // The daemon appears later: the next reading connects; it quits half-way: the reading ends.
        if (!test::SoundServers::shared().startPulse().isEmpty()) GTEST_SKIP() << "no PulseAudio server";
        auto daemon = test::SoundServers::shared().spawnSpeechDispatcher(socket, folder.filePath(QStringLiteral("d")));
        if (!daemon) GTEST_SKIP() << "speech-dispatcher did not start";
        ending.reset();
        test::MonitorRecording monitor;
        ASSERT_TRUE(monitor.start());
        synthesizer.speak(english("This reply is long enough to be cut short when the speech daemon quits in the "
                                  "middle of it, which must end the reading rather than leave it hanging forever."));
        ASSERT_TRUE(test::waitUntil([&] { return monitor.loudnessNow() > 0.02; }, 20s));
        monitor.stop();
        EXPECT_FALSE(ending.has_value());
        daemon->kill();
        daemon->waitForFinished(3000);
        ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }));
        EXPECT_EQ(ending->kind, Ending::failed);
        EXPECT_EQ(ending->message, QStringLiteral("The system voice stopped: speech-dispatcher quit."));

        // A daemon without a sound server never reports the end: the reading ends on its own.
        daemon = test::SoundServers::shared().spawnSpeechDispatcher(socket, folder.filePath(QStringLiteral("e")), false);
        if (!daemon) GTEST_SKIP() << "speech-dispatcher did not start";
        ending.reset();
        synthesizer.speak(english("Hi."));
        ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 15s));
        EXPECT_EQ(ending->kind, Ending::failed);
        EXPECT_EQ(ending->message, QStringLiteral("The system voice did not finish: no sound came out."));
        daemon->kill();
        daemon->waitForFinished(3000);
    }
    if (saved.isEmpty()) {
        qunsetenv("SPEECHD_ADDRESS");
    } else {
        qputenv("SPEECHD_ADDRESS", saved);
    }
}

}  // namespace
}  // namespace pippet
