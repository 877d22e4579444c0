// SPDX-License-Identifier: MIT
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "PrivatePulse.h"
#include "SpokenPhrase.h"
#include "platform/linux/PulseCapture.h"
#include "platform/linux/SpeexConverter.h"

namespace pippet {
namespace {

struct Received {
    std::atomic<int> buffers = 0;
    std::atomic<int> loud = 0;  // buffers above -40 dB
    std::atomic<int> ended = 0;
};

AudioCapture::Buffer counting(Received& received) {
    return [&received](const float* samples, int frames, int channels) {
        double sum = 0;
        for (int i = 0; i < frames * channels; ++i) sum += double(samples[i]) * samples[i];
        ++received.buffers;
        if (20 * std::log10(std::sqrt(sum / (frames * channels)) + 1e-9) > -40) ++received.loud;
    };
}

TEST(PulseCapture, NoServerMeansNoMicrophone) {
    QTemporaryDir dir;
    PulseCapture capture(QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")));
    Received received;
    const auto started = capture.start(counting(received), [] {});
    EXPECT_FALSE(started.format);
    EXPECT_TRUE(started.error.isEmpty());  // shown as "No microphone input"
}

TEST(PulseCapture, ServerThatNeverAnswersIsGivenUpOnInsteadOfHanging) {
    QTemporaryDir dir;
    QLocalServer silent;  // accepts the connection, says nothing
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("native"))));
    PulseCapture capture(QStringLiteral("unix:") + dir.filePath(QStringLiteral("native")));
    Received received;
    // It returns (a hang would stop the test here), as a machine without a microphone.
    const auto started = capture.start(counting(received), [] {});
    EXPECT_FALSE(started.format);
    EXPECT_TRUE(started.error.isEmpty());
}

TEST(PulseCapture, HearsWhatIsPlayedIntoTheSourceAndReportsItsLoss) {
    test::PrivatePulse pulse;
    if (!pulse.ready()) GTEST_SKIP() << "no pulseaudio server could be started";
    QTemporaryDir dir;
    const QString wav = test::speakToWav(QStringLiteral("hello world"), dir.path());
    if (wav.isEmpty()) GTEST_SKIP() << "flite or sox missing";

    PulseCapture capture(pulse.server());
    Received received;
    const auto started = capture.start(counting(received), [&] { ++received.ended; });
    ASSERT_TRUE(started.format) << qPrintable(started.error);
    EXPECT_GT(started.format->sampleRate, 0);
    EXPECT_GE(started.format->channels, 1);
    pulse.speak(wav);
    EXPECT_TRUE(test::waitForSound([&] { return received.loud > 5; }));

    // The microphone is unplugged and no other source is left: the capture ends by itself, once.
    // (With another source left, the server moves the recording there and it goes on.)
    ASSERT_TRUE(pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-remap-source")}));
    ASSERT_TRUE(pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")}));
    EXPECT_TRUE(test::waitForSound([&] { return received.ended > 0; }));
    capture.stop();
    EXPECT_EQ(received.ended, 1);

    // A source again, a new start works.
    ASSERT_TRUE(pulse.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                             QStringLiteral("sink_name=mic_sink")}));
    ASSERT_TRUE(pulse.pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                             QStringLiteral("master=mic_sink.monitor"), QStringLiteral("source_name=mic")}));
    pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    Received again;
    ASSERT_TRUE(capture.start(counting(again), [] {}).format);
    EXPECT_TRUE(test::waitForSound([&] { return again.buffers > 3; }));

    // The server itself stops.
    std::atomic<int> ended = 0;
    capture.stop();
    ASSERT_TRUE(capture.start(counting(again), [&] { ++ended; }).format);
    pulse.stop();
    EXPECT_TRUE(test::waitForSound([&] { return ended > 0; }));
    capture.stop();
}

TEST(SpeexConverter, ResamplesToSixteenKilohertzMono) {
    // 48 kHz stereo, a 440 Hz tone at half scale in both channels.
    const auto converter = SpeexConverter::create({48000, 2});
    ASSERT_NE(converter, nullptr);
    std::vector<float> samples(2 * 1024);
    qsizetype total = 0;
    double peak = 0;
    for (int buffer = 0; buffer < 30; ++buffer) {
        for (int i = 0; i < 1024; ++i) {
            const float v = 0.5f * std::sin(2 * M_PI * 440 * (buffer * 1024 + i) / 48000.0);
            samples[2 * i] = samples[2 * i + 1] = v;
        }
        const QByteArray out = converter->convert(samples.data(), 1024);
        total += out.size() / 2;
        const auto* pcm = reinterpret_cast<const std::int16_t*>(out.constData());
        for (qsizetype i = 0; i < out.size() / 2; ++i) peak = std::max(peak, std::abs(double(pcm[i])));
    }
    // A third of the frames, give or take the resampler's delay; the amplitude kept.
    EXPECT_NEAR(total, 30 * 1024 / 3, 64);
    EXPECT_NEAR(peak / 32767, 0.5, 0.05);
    EXPECT_EQ(SpeexConverter::create({0, 1}), nullptr);
}

}  // namespace
}  // namespace pippet
