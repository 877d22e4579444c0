// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <sys/prctl.h>

#include <cmath>
#include <csignal>
#include <memory>
#include <optional>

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

// A PulseAudio server of the test's own. What is played goes to the null sink "speaker" (its monitor
// hears it); the default source "mic" is the monitor of a second null sink "mic_sink", which the
// test speaks into. Nothing of a sound server the session may run is used: not its socket, runtime
// folder, state or cookie, nor the session bus, where that server owns PulseAudio's one name (a
// second server would quit). No configuration files, only the modules named here, so it also runs
// as root. Stopped by process id.
class PrivatePulse {
public:
    static constexpr const char* sink = "speaker";
    static constexpr const char* micSink = "mic_sink";

    PrivatePulse() {
        if (!missing().isEmpty()) return;
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        start();
    }
    ~PrivatePulse() { stop(); }
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Why no server can run here; empty when one can.
    static QString missing() {
        for (const char* tool : {"pulseaudio", "pactl", "paplay", "parec"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("pulseaudio and pulseaudio-utils are not installed");
        return {};
    }

    // Starts the server (again, after stop(), at the same address).
    bool start() {
        if (m_socket.isEmpty()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* variable :
             {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_COOKIE", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(variable));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("home")));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Gone with a test that crashed, rather than holding its output open for ever.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket,
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=") + QLatin1String(sink),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=") + QLatin1String(micSink),
                        QStringLiteral("-L"), QStringLiteral("module-remap-source master=mic_sink.monitor source_name=mic")});
        m_ready = m_server.waitForStarted() && waitForSound([this] { return pactl({QStringLiteral("info")}); });
        m_ready = m_ready && pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}) &&
                  pactl({QStringLiteral("set-default-sink"), QLatin1String(sink)});
        return m_ready;
    }

    bool ready() const { return m_ready; }
    QString server() const { return QStringLiteral("unix:") + m_socket; }
    // Its clients' environment: this server and no cookie of another.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server());
        env.remove(QStringLiteral("PULSE_COOKIE"));
        return env;
    }
    bool pactl(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral("pactl"), args);
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    // Whether Pippet's capture stream is connected to this server's microphone: what is spoken from
    // then on reaches it.
    bool pippetRecording() {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("source-outputs")});
        return process.waitForFinished(5000) && process.exitCode() == 0 &&
               process.readAllStandardOutput().contains("media.name = \"Pippet voice\"");
    }
    // Plays a file into the microphone, in the background.
    void speak(const QString& wav) {
        m_player.setProcessEnvironment(environment());
        m_player.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + QLatin1String(micSink), wav});
    }
    // Waits until what was spoken has been played whole.
    bool spoken(int ms = 20000) { return m_player.waitForFinished(ms) && m_player.exitCode() == 0; }
    // The microphone hears the speaker, as in a room without headphones.
    bool loopSpeakerIntoMic() {
        return pactl({QStringLiteral("load-module"), QStringLiteral("module-loopback"),
                      QStringLiteral("source=%1.monitor").arg(QLatin1String(sink)),
                      QStringLiteral("sink=") + QLatin1String(micSink), QStringLiteral("latency_msec=20")});
    }
    void stop() {
        m_player.kill();
        m_player.waitForFinished();
        m_server.kill();
        m_server.waitForFinished();
    }

    // A speech-dispatcher (espeak-ng) of its own at `socket`, its files in `folder`, speaking into
    // this server, or into none at all; null when it did not start. The caller stops it.
    std::unique_ptr<QProcess> speechDispatcher(const QString& socket, const QString& folder, bool withSound = true) {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty() ||
            !QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")))
            return nullptr;
        QFile::remove(socket);  // a killed daemon's socket file stays behind
        QDir(folder).mkpath(QStringLiteral("conf"));
        QFile::link(QStringLiteral("/etc/speech-dispatcher/modules"), folder + QStringLiteral("/conf/modules"));
        QFile config(folder + QStringLiteral("/conf/speechd.conf"));
        if (!config.open(QIODevice::WriteOnly)) return nullptr;
        config.write("AudioOutputMethod \"pulse\"\n"
                     "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                     "DefaultModule espeak-ng\n"
                     "DefaultLanguage \"en\"\n");
        config.close();
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        if (!withSound) env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse.sock"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QStringLiteral("speech-dispatcher"),
                       {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                        QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                        QStringLiteral("--socket-path"), socket, QStringLiteral("--config-dir"),
                        folder + QStringLiteral("/conf"), QStringLiteral("--log-dir"), folder,
                        QStringLiteral("--pid-file"), folder + QStringLiteral("/pid"), QStringLiteral("--log-level"),
                        QStringLiteral("1")});
        if (!waitForSound([&socket] { return QFile::exists(socket); })) {
            process->kill();
            process->waitForFinished(3000);
            return nullptr;
        }
        return process;
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server, m_player;
    bool m_ready = false;
};

// Records a sink's monitor with parec (16 kHz mono) between start() and stop(), from the server
// given, or the one PULSE_SERVER names.
class MonitorRecording {
public:
    explicit MonitorRecording(QString server = {}, QString sink = QLatin1String(PrivatePulse::sink))
        : m_server(std::move(server)), m_sink(std::move(sink)) {}

    bool start() {
        m_samples.clear();
        if (!m_server.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PULSE_SERVER"), m_server);
            m_parec.setProcessEnvironment(env);
        }
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=") + m_sink + QStringLiteral(".monitor"),
                       QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=20")});
        return m_parec.waitForStarted(5000);
    }
    // The loudness of what was recorded: root mean square of the samples, 0 to 1.
    double stop() {
        m_samples += m_parec.readAllStandardOutput();
        m_parec.terminate();
        m_parec.waitForFinished(3000);
        m_samples += m_parec.readAllStandardOutput();
        return loudness();
    }
    // Loudness of the last tenth of a second recorded (the recording goes on).
    double loudnessNow() {
        m_parec.waitForReadyRead(50);
        m_samples += m_parec.readAllStandardOutput();
        return loudness(m_samples.size() / 2 - 1600);
    }
    // Seconds recorded so far.
    double recorded() {
        m_samples += m_parec.readAllStandardOutput();
        return double(m_samples.size() / 2) / 16000.0;
    }
    // Waits until `seconds` of sound have been recorded (false when that takes far longer), then
    // the loudness of the recording after its first `skip` seconds.
    std::optional<double> loudnessAfter(double seconds, double skip = 0) {
        constexpr int rate = 16000;
        const bool recorded = waitForSound(
            [&] {
                m_parec.waitForReadyRead(20);
                m_samples += m_parec.readAllStandardOutput();
                return m_samples.size() / 2 >= qsizetype(seconds * rate);
            },
            int(seconds * 1000) + 10000);
        if (!recorded) return std::nullopt;
        return loudness(qsizetype(skip * rate));
    }

private:
    double loudness(qsizetype fromSample = 0) const {
        const qsizetype count = m_samples.size() / 2;
        fromSample = std::max<qsizetype>(fromSample, 0);
        if (count <= fromSample) return 0;
        double sum = 0;
        for (qsizetype i = fromSample; i < count; ++i) {
            const double sample = qFromLittleEndian<qint16>(m_samples.constData() + 2 * i) / 32768.0;
            sum += sample * sample;
        }
        return std::sqrt(sum / double(count - fromSample));
    }

    QString m_server, m_sink;
    QProcess m_parec;
    QByteArray m_samples;
};

}  // namespace pippet::test
