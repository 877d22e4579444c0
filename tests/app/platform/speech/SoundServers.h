// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "../voice/PrivatePulse.h"
#include "ScopedVariable.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pippet::test {

// A PulseAudio server (PrivatePulse: what is played reaches the monitor MonitorRecording records)
// and a speech-dispatcher (espeak-ng) that speaks into it, private to this test program: another
// test's sound never reaches its measurements. Started on first use, stopped by process id when the
// program ends. PULSE_SERVER and SPEECHD_ADDRESS are set for this process, so every client in it
// uses them.
class SoundServers {
public:
    static SoundServers& shared();
    // Stops both servers (at the end of the test program).
    void stopAll();

    // Empty when the server runs; otherwise why it does not (a missing tool, a failed start).
    QString startPulse();
    QString startSpeechDispatcher();
    QString speechSocket() const { return m_directory.filePath(QStringLiteral("speechd.sock")); }
    // The PulseAudio server's socket, once it runs.
    QString pulseSocket() const;

    // Starts a speech-dispatcher of its own at `socket` (for tests that stop it), into this pulse
    // server, or into none at all.
    std::unique_ptr<QProcess> spawnSpeechDispatcher(const QString& socket, const QString& folder,
                                                    bool withSound = true);

private:
    SoundServers();

    QTemporaryDir m_directory;
    std::unique_ptr<PrivatePulse> m_pulse;
    std::unique_ptr<QProcess> m_speech;
};

// A sine tone as 16-bit mono samples.
QByteArray tone(int sampleRate, double seconds, double frequency = 440.0, double amplitude = 0.5);

}  // namespace pippet::test
