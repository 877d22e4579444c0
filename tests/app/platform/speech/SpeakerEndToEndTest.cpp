// SPDX-License-Identifier: MIT
// The speaker with its real services: speech-dispatcher and PulseAudio of the test's own, CLD2, and
// cloud voices answered by a server on 127.0.0.1.
#include "SoundServers.h"

#include "../../core/voice/LocalHttpServer.h"
#include "../../ui/shell/PrivateBus.h"

#include "common/SystemClock.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/SpeechDispatcherSynthesizer.h"
#include "shared/Support.h"
#include "voice/HTTP.h"
#include "voice/KeyStore.h"
#include "voice/ServiceHosts.h"
#include "voice/Speaker.h"
#include "voice/WAV.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace pippet {
namespace {

using namespace std::chrono_literals;

// Fake key only: nothing here is a real credential.
const QString fakeKey = QStringLiteral("fk-speaker-test-0123456789");

// Every log line written while it lives.
class LogCapture {
public:
    // qInstallMessageHandler takes a plain function pointer, so the lambda can't capture this
    // object and reaches the list through the static s_lines instead. That pointer is set before
    // the handler is installed, because a message may arrive right afterwards. With one static
    // pointer, only one capture can be alive at a time.
    LogCapture() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            s_lines->append(line);
        });
    }
    ~LogCapture() {
        // The previous handler goes back first. Clearing s_lines earlier would leave the lambda
        // installed with a null pointer to append through.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

class SpeakerEndToEndTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here, so without the speech service speaker stays null and the test
    // body doesn't run. TearDown still does, and copes with the null pointer.
    void SetUp() override {
        const QString failure = test::SoundServers::shared().startSpeechDispatcher();
        if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
        // Must precede the KeyStore calls, so that whatever they put under the support folder ends
        // up in this test's temporary directory.
        Support::overrideDirForTesting(std::filesystem::path(m_data.path().toStdString()) / "Pippet");
        KeyStore::set(KeyProvider::openai, fakeKey);
        KeyStore::set(KeyProvider::xai, fakeKey);
        server.serveAllServices();
        speaker = std::make_unique<Speaker>(Speaker::Services{
            .synthesizer = synthesizer, .audio = audio, .languages = languages, .clock = clock});
        speaker->onSpeaking = [this](bool speaking) { changes.append(speaking); };
        speaker->onError = [this](const QString& message) { errors.append(message); };
    }
    void TearDown() override {
        // The speaker's callbacks append to changes and errors, which are declared after it and
        // would therefore be destroyed before it. Resetting it here ends it while both lists still
        // exist.
        speaker.reset();
        // Timeout and hosts are static settings that outlast the fixture; the 1500 ms one test
        // sets would otherwise carry over into later tests.
        HTTP::setTimeout(HTTP::defaultTimeout);
        ServiceHosts::setCurrent(ServiceHosts::defaults());
    }

    static Settings voice(const char* provider) {
        Settings settings;
        settings.ttsProvider = provider;
        return settings;
    }
    // An unreadable file gives an empty array and no failure of its own, so the trouble shows only
    // in the test that serves it.
    static QByteArray mp3() {
        QFile file(QStringLiteral(PIPPET_TEST_DATA "/speech/tone.mp3"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Speaks and waits for the end; the loudest tenth of a second heard while the speaker said it
    // was speaking.
    double speakToTheEnd(const QString& text, const Settings& settings) {
        // Recording begins before the speaker does, so a short reading isn't missed.
        test::MonitorRecording monitor;
        EXPECT_TRUE(monitor.start());
        speaker->speak(text, settings);
        double loudest = 0;
        // The first check that finds speaking() false ends the wait, so speaking() has to be true
        // by the time speak() returns; otherwise the result is 0 and the callers' loudness checks
        // fail.
        const bool ended = test::waitUntil(
            [&] {
                if (speaker->speaking()) loudest = std::max(loudest, monitor.loudnessNow());
                return !speaker->speaking();
            },
            60s);
        monitor.stop();
        // ASSERT can't be used in a function that returns a value. After a timeout the failure is
        // recorded and the caller still gets the loudest level so far.
        EXPECT_TRUE(ended);
        return loudest;
    }

    QTemporaryDir m_data;
    test::LocalHttpServer server;
    SystemClock clock;
    SpeechDispatcherSynthesizer synthesizer{false};
    PulseAudioOutput audio;
    Cld2LanguageRecognizer languages;
    std::unique_ptr<Speaker> speaker;
    QList<bool> changes;
    QStringList errors;
};

TEST_F(SpeakerEndToEndTest, SystemVoiceReadsAReplyAloud) {
    const double loudness =
        speakToTheEnd(QStringLiteral("## Done\nAll **42** tests pass; see [the log](https://ci.example/1)."), Settings());
    EXPECT_GT(loudness, 0.05);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The heading marks, the asterisks and the link's target are dropped, while the link's text
    // and the line break stay.
    EXPECT_EQ(speaker->spokenText(), QStringLiteral("Done\nAll 42 tests pass; see the log."));
    // Default settings choose the system voice, so the cloud server must not be contacted.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SpeakerEndToEndTest, CloudMp3AndWavChunksArePlayed) {
    server.setFallback(test::CannedReply::bytes(200, "audio/mpeg", mp3()));
    // Two chunks: two requests, both played, and no system voice.
    const QString twoChunks = QString(600, u'A') + QStringLiteral(". ") + QString(600, u'B') + u'.';
    // The text is 600 + 2 + 600 + 1 = 1203 characters in two sentences, which the speaker splits
    // into one request each.
    EXPECT_GT(speakToTheEnd(twoChunks, voice("openai")), 0.1);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().first().header("Authorization"), "Bearer " + fakeKey.toUtf8());

    // 0.8 s at 24000 Hz is 19200 samples, or 38400 bytes of 16-bit audio before the WAV header.
    // This provider's reply carries them as base64 inside JSON, where the MP3 above was the raw
    // body.
    const QByteArray wav = *WAV::wrap(test::tone(24000, 0.8, 523.0), 24000);
    server.setFallback(test::CannedReply::json(200, QJsonDocument(QJsonObject{{"audio", QString::fromLatin1(wav.toBase64())}}).toJson()));
    EXPECT_GT(speakToTheEnd(QStringLiteral("A short reply."), voice("xai")), 0.1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The list covers both readings of this test. The two-chunk one adds a single true and false,
    // so speaking must not be reported as ended between chunks.
    EXPECT_EQ(changes, (QList<bool>{true, false, true, false}));
}

TEST_F(SpeakerEndToEndTest, GarbageSlowAndRefusedRepliesFallBackToTheSystemVoiceWithoutTheKey) {
    LogCapture log;
    // An empty error means the wording isn't compared; the message must still be the only one and
    // must not contain the key.
    struct Case {
        const char* name;
        test::CannedReply reply;
        QString error;
    } const cases[] = {
        {"garbage audio", test::CannedReply::bytes(200, "audio/mpeg", "<html>surprise</html>"),
         QStringLiteral("The voice's audio could not be read.")},
        {"refused key, echoed back",
         test::CannedReply::json(401, "{\"error\":{\"message\":\"Incorrect API key provided: " + fakeKey.toUtf8() + "\"}}"),
         QString()},
        {"no answer", test::CannedReply::silent(), QString()},
    };
    // Keeps the silent case short: the request gives up after 1.5 s, well inside the 60 s
    // speakToTheEnd allows.
    HTTP::setTimeout(1500ms);
    for (const auto& each : cases) {
        errors.clear();
        server.setFallback(each.reply);
        EXPECT_GT(speakToTheEnd(QStringLiteral("The build is green again."), voice("openai")), 0.05) << each.name;
        // Has to be an ASSERT, since errors[0] is read below and would be out of range on an empty
        // list.
        ASSERT_EQ(errors.size(), 1) << each.name;
        if (!each.error.isEmpty()) {
            EXPECT_EQ(errors[0], each.error) << each.name;
        }
        // Matters most for the 401 case, whose body repeats the key: the text reported to the user
        // must not pass it on.
        EXPECT_FALSE(errors[0].contains(fakeKey)) << each.name;
    }
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(fakeKey)) << line.toStdString();
}

}  // namespace
}  // namespace pippet
