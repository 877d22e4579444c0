// SPDX-License-Identifier: MIT
// Cloud voice audio played through a private PulseAudio server; MP3 decoding; language recognition.
#include "SoundServers.h"

#include "../../ui/shell/PrivateBus.h"

#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/Mpg123Decoder.h"
#include "platform/linux/PulseAudioOutput.h"
#include "voice/WAV.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace pippet {
namespace {

using namespace std::chrono_literals;

// Checks the decoder and the recognizer directly, then plays sound through PulseAudioOutput and
// judges it by what a monitor recording hears. Playback follows one order: makePlayer accepts or
// refuses the bytes, onFinish is set, play starts, and the test waits for the callback. The
// fixture starts the shared server or skips; the case without a server stands outside it and
// redirects PULSE_SERVER itself. A fixture file that cannot be opened gives empty bytes here,
// which fail in the tests that use them.
QByteArray mp3Fixture() {
    QFile file(QStringLiteral(PIPPET_TEST_DATA "/speech/tone.mp3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Mpg123DecoderTest, DecodesAnMp3AndRefusesGarbage) {
    const auto audio = Mpg123Decoder::decode(mp3Fixture());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, 22050);
    EXPECT_EQ(audio->channels, 1);
    // The tolerance allows 19845 to 24255 frames at 22050 Hz, since MP3 stores whole frames and
    // the length is rarely exact.
    EXPECT_NEAR(double(audio->frames()) / audio->sampleRate, 1.0, 0.1);  // a one-second tone

    QByteArray noise(4000, 0);
    // Repeatable noise: the remainder is at most 250, so the byte 0xFF that opens an MP3 frame
    // never occurs.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919) % 251);
    EXPECT_FALSE(Mpg123Decoder::decode(noise));
    EXPECT_FALSE(Mpg123Decoder::decode("\xff\xfb garbage after a frame sync"));
    // Three bytes cannot hold even the four-byte header of a frame.
    EXPECT_FALSE(Mpg123Decoder::decode(mp3Fixture().left(3)));
}

TEST(Cld2LanguageRecognizerTest, NamesTheDominantLanguage) {
    const Cld2LanguageRecognizer recognizer;
    const std::pair<const char*, const char*> cases[] = {
        {"The tests pass now and the build is green again, so we can merge the branch.", "en"},
        {"Die Tests laufen jetzt durch und der Build ist wieder grün, wir können den Zweig zusammenführen.", "de"},
        {"Les tests passent maintenant et la compilation est de nouveau verte, on peut fusionner la branche.", "fr"},
        {"テストはすべて成功しました。ブランチをマージできます。", "ja"},
        {"", ""},
        {"1234 5678", ""},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(recognizer.dominantLanguage(QString::fromUtf8(text)).toStdString(), code) << text;
}

class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString failure = test::SoundServers::shared().startPulse();
        if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    }

    // Plays the file to its end; the loudness heard on the sink's monitor.
    double play(const QByteArray& file) {
        QString error;
        auto player = output.makePlayer(file, error);
        EXPECT_TRUE(player) << error.toStdString();
        if (!player) return 0;
        // Empty means no end was reported yet, which differs from an end reported as a failure.
        std::optional<std::pair<bool, QString>> finished;
        player->onFinish = [&finished](bool successfully, const QString& failure) { finished.emplace(successfully, failure); };
        test::MonitorRecording monitor;
        // Recording starts before playback so that the beginning of a short sound is not missed.
        EXPECT_TRUE(monitor.start());
        player->play();
        EXPECT_TRUE(test::waitUntil([&] { return finished.has_value(); }, 10s));
        const double loudness = monitor.stop();
        // After a time-out there is no value to read, hence the test of finished before each
        // access.
        EXPECT_TRUE(finished && finished->first) << (finished ? finished->second.toStdString() : "no end");
        return loudness;
    }

    PulseAudioOutput output;
};

TEST_F(AudioOutputTest, WavAndMp3FilesReachTheSpeakers) {
    EXPECT_GT(play(*WAV::wrap(test::tone(24000, 0.6), 24000)), 0.1);
    EXPECT_GT(play(mp3Fixture()), 0.1);
}

TEST_F(AudioOutputTest, StopSilencesAtOnceAndReportsNothing) {
    QString error;
    // Five seconds leave plenty of tone unplayed at the stop, so a stop that did nothing would
    // still be heard in the second recording.
    auto player = output.makePlayer(*WAV::wrap(test::tone(24000, 5.0), 24000), error);
    ASSERT_TRUE(player);
    bool finished = false;
    player->onFinish = [&finished](bool, const QString&) { finished = true; };
    test::MonitorRecording monitor;
    ASSERT_TRUE(monitor.start());
    player->play();
    // Stopping before any sound came out would prove nothing, so wait until the tone is audible.
    ASSERT_TRUE(test::waitUntil([&] { return monitor.loudnessNow() > 0.05; }));
    player->stop();
    const double during = monitor.stop();
    // Silence once the server's tenth of a second of buffer has played out.
    ASSERT_TRUE(monitor.start());
    const auto after = monitor.loudnessAfter(0.8, 0.3);
    monitor.stop();
    // A missing measurement fails here instead of passing for silence.
    ASSERT_TRUE(after);
    EXPECT_LT(*after, 0.01);
    // Shows that the monitor did hear the tone, so the later silence is not a deaf recording.
    EXPECT_GT(during, 0.05);
    EXPECT_FALSE(finished);
}

TEST_F(AudioOutputTest, UnreadableBytesMakeNoPlayer) {
    // The last case is a bare RIFF header without chunks. Its length is given because the zero
    // bytes would otherwise end the literal after five bytes.
    for (const QByteArray& bytes : {QByteArray("{\"error\":\"not audio\"}"), QByteArray(), QByteArray("RIFF\x10\0\0\0WAVE", 12)}) {
        QString error;
        EXPECT_FALSE(output.makePlayer(bytes, error));
        EXPECT_EQ(error, QStringLiteral("The voice's audio could not be read."));
    }
}

TEST(AudioOutputFailureTest, NoSoundServerIsReportedNotHung) {
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse.sock");
    PulseAudioOutput output;
    QString error;
    auto player = output.makePlayer(*WAV::wrap(test::tone(16000, 0.2), 16000), error);
    // Readable bytes are enough to make a player; the missing server shows only once it plays,
    // through onFinish.
    ASSERT_TRUE(player);
    std::optional<std::pair<bool, QString>> finished;
    player->onFinish = [&finished](bool successfully, const QString& failure) { finished.emplace(successfully, failure); };
    player->play();
    EXPECT_TRUE(test::waitUntil([&] { return finished.has_value(); }));
    // Put back before the ASSERT below, which leaves the function on failure and would otherwise
    // leave later tests with the dead address. An empty saved value counts as unset.
    if (saved.isEmpty()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", saved);
    }
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->first);
    EXPECT_TRUE(finished->second.startsWith(QStringLiteral("No sound output: "))) << finished->second.toStdString();
}

}  // namespace
}  // namespace pippet
