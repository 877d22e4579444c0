// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace pippet::test {

// Waits for `done` with a bounded deadline.
template <typename Done>
bool waitForSound(Done done, int ms = 10000) {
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
        start();
    }
    ~PrivatePulse() { stop(); }

    // Starts the server (again, after stop(), at the same address).
    bool start() {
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
        m_ready = m_server.waitForStarted() && waitForSound([this] { return pactl({QStringLiteral("info")}); });
        pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
        return m_ready;
    }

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
    // Waits until what was spoken has been played whole.
    bool spoken(int ms = 20000) { return m_player.waitForFinished(ms) && m_player.exitCode() == 0; }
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

}  // namespace pippet::test
