// SPDX-License-Identifier: MIT
#include "SoundServers.h"

#include "../../ui/shell/PrivateBus.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pippet::test {

namespace {

// Starts a private PulseAudio server and speech-dispatcher on demand and shares them among the
// tests of this process. The start methods return an empty string on success or when already
// running, otherwise the reason, which callers can use to skip. Starting speech brings up sound
// first, and each success points this process's environment at the new server. A global test
// environment stops both after the last test.
void stopProcess(std::unique_ptr<QProcess>& process) {
    if (!process) return;
    process->terminate();
    if (!process->waitForFinished(3000)) process->kill();
    process->waitForFinished(3000);
    process.reset();
}

// Stops the servers while the application object still exists.
class SoundServersEnvironment : public ::testing::Environment {
public:
    void TearDown() override { SoundServers::shared().stopAll(); }
};

// The initializer registers the environment before main runs; GoogleTest then owns the object.
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new SoundServersEnvironment);

}  // namespace

SoundServers& SoundServers::shared() {
    static auto* servers = new SoundServers;  // stopped by the test environment, never destroyed late
    return *servers;
}

SoundServers::SoundServers() = default;

void SoundServers::stopAll() {
    // Speech goes first because it was started from the sound server's object and may still be
    // using it.
    stopProcess(m_speech);
    m_pulse.reset();
}

QString SoundServers::startPulse() {
    if (m_pulse) return {};
    if (const QString missing = PrivatePulse::missing(); !missing.isEmpty()) return missing;
    m_pulse = std::make_unique<PrivatePulse>();
    if (!m_pulse->ready()) {
        // Dropped so that a later call tries again instead of taking the failed server for a
        // running one.
        m_pulse.reset();
        return QStringLiteral("the private PulseAudio server did not start");
    }
    qputenv("PULSE_SERVER", m_pulse->server().toUtf8());
    qunsetenv("PULSE_COOKIE");
    return {};
}

QString SoundServers::pulseSocket() const {
    // Cuts the scheme, so unix:/run/p becomes /run/p; empty while no server runs.
    return m_pulse ? m_pulse->server().mid(int(qstrlen("unix:"))) : QString();
}

std::unique_ptr<QProcess> SoundServers::spawnSpeechDispatcher(const QString& socket, const QString& folder,
                                                              bool withSound) {
    // Does not start the sound server itself: without an earlier startPulse the result is null.
    // The caller owns the process, and stopAll does not reach it.
    return m_pulse ? m_pulse->speechDispatcher(socket, folder, withSound) : nullptr;
}

QString SoundServers::startSpeechDispatcher() {
    if (m_speech) return {};
    if (const QString failure = startPulse(); !failure.isEmpty()) return failure;
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")))
        return QStringLiteral("speech-dispatcher with espeak-ng is not installed");
    m_speech = m_pulse->speechDispatcher(speechSocket(), m_directory.filePath(QStringLiteral("speechd")));
    if (!m_speech) return QStringLiteral("the private speech-dispatcher did not start");
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + speechSocket()).toUtf8());
    return {};
}

QByteArray tone(int sampleRate, double seconds, double frequency, double amplitude) {
    const int count = static_cast<int>(sampleRate * seconds);
    QByteArray samples(count * 2, 0);
    for (int i = 0; i < count; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate);
        // Mono 16-bit samples, two bytes each. The amplitude must not exceed 1, or the value
        // leaves the 16-bit range; 0.5 peaks at 16383.
        qToLittleEndian<qint16>(static_cast<qint16>(value * 32767), samples.data() + 2 * i);
    }
    return samples;
}

}  // namespace pippet::test
