// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pippet::test {

// A PulseAudio server with one null sink, and a speech-dispatcher (espeak-ng) that speaks into it,
// private to this test program: another test's sound never reaches its measurements. Started on
// first use, stopped by process id when the program ends. PULSE_SERVER and SPEECHD_ADDRESS are set
// for this process, so every client in it uses them.
class SoundServers {
public:
    static SoundServers& shared();
    // Stops both servers (at the end of the test program).
    void stopAll();

    // Empty when the server runs; otherwise why it does not (a missing tool, a failed start).
    QString startPulse();
    QString startSpeechDispatcher();
    QString speechSocket() const { return m_directory.filePath(QStringLiteral("speechd.sock")); }

    // Starts a speech-dispatcher of its own at `socket` (for tests that stop it), into this pulse
    // server, or into none at all.
    std::unique_ptr<QProcess> spawnSpeechDispatcher(const QString& socket, const QString& folder,
                                                    bool withSound = true);

private:
    SoundServers();

    QTemporaryDir m_directory;
    std::unique_ptr<QProcess> m_pulse;
    std::unique_ptr<QProcess> m_speech;
};

// Records the null sink's monitor with parec (16 kHz mono) between start() and stop().
class MonitorRecording {
public:
    bool start();
    // The loudness of what was recorded: root mean square of the samples, 0 to 1.
    double stop();
    // Loudness of the last tenth of a second recorded (the recording goes on).
    double loudnessNow();
    // Waits until `seconds` of sound have been recorded (false when that takes far longer), then
    // the loudness of the recording after its first `skip` seconds.
    std::optional<double> loudnessAfter(double seconds, double skip = 0);

private:
    double loudness(qsizetype fromSample = 0) const;

    QProcess m_parec;
    QByteArray m_samples;
};

// A sine tone as 16-bit mono samples.
QByteArray tone(int sampleRate, double seconds, double frequency = 440.0, double amplitude = 0.5);

}  // namespace pippet::test
