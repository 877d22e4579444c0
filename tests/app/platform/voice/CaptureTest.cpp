// SPDX-License-Identifier: MIT
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "SpokenPhrase.h"
#include "platform/linux/PulseCapture.h"
#include "platform/linux/SpeexConverter.h"

namespace pippet {
namespace {

// Waits for `done` with a bounded deadline.
template <typename Done>
bool waitUntil(Done done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

// A PulseAudio server of the test's own, with a microphone the test speaks into and can pull out.
class PrivatePulse {
public:
    PrivatePulse() {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) return;
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.path());
        // The session's own server holds the bus name a second server would ask for.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket,
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=mic_sink"), QStringLiteral("-L"),
                        QStringLiteral("module-remap-source master=mic_sink.monitor source_name=mic")});
        m_ready = m_server.waitForStarted() && waitUntil([this] { return pactl({QStringLiteral("info")}); });
        pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    }
    ~PrivatePulse() { stop(); }

    bool ready() const { return m_ready; }
    QString server() const { return QStringLiteral("unix:") + m_socket; }
    bool pactl(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral("pactl"), args);
        return process.waitForFinished(5000) && process.exitCode() == 0;
    }
    // Plays a file into the microphone, in the background.
    void speak(const QString& wav) {
        m_player.setProcessEnvironment(environment());
        m_player.start(QStringLiteral("paplay"), {QStringLiteral("--device=mic_sink"), wav});
    }
    void stop() {
        m_player.kill();
        m_player.waitForFinished();
        m_server.kill();
        m_server.waitForFinished();
    }

private:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server());
        return env;
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server, m_player;
    bool m_ready = false;
};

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

TEST(PulseCapture, HearsWhatIsPlayedIntoTheSourceAndReportsItsLoss) {
    PrivatePulse pulse;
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
    EXPECT_TRUE(waitUntil([&] { return received.loud > 5; }));

    // The microphone is unplugged and no other source is left: the capture ends by itself, once.
    // (With another source left, the server moves the recording there and it goes on.)
    ASSERT_TRUE(pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-remap-source")}));
    ASSERT_TRUE(pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")}));
    EXPECT_TRUE(waitUntil([&] { return received.ended > 0; }));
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
    EXPECT_TRUE(waitUntil([&] { return again.buffers > 3; }));

    // The server itself stops.
    std::atomic<int> ended = 0;
    capture.stop();
    ASSERT_TRUE(capture.start(counting(again), [&] { ++ended; }).format);
    pulse.stop();
    EXPECT_TRUE(waitUntil([&] { return ended > 0; }));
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
