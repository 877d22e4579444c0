// SPDX-License-Identifier: MIT
#include "SoundServers.h"

#include "../../ui/shell/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pippet::test {

namespace {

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

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new SoundServersEnvironment);

}  // namespace

SoundServers& SoundServers::shared() {
    static auto* servers = new SoundServers;  // stopped by the test environment, never destroyed late
    return *servers;
}

SoundServers::SoundServers() = default;

void SoundServers::stopAll() {
    stopProcess(m_speech);
    stopProcess(m_pulse);
}

QString SoundServers::startPulse() {
    if (m_pulse) return {};
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        return QStringLiteral("pulseaudio and parec (pulseaudio-utils) are not installed");
    const QString socket = m_directory.filePath(QStringLiteral("pulse.sock"));
    QDir(m_directory.path()).mkpath(QStringLiteral("home"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_directory.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_directory.filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // Off the session bus: the test session's own sound server holds the bus name a second one would claim.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_pulse = std::make_unique<QProcess>();
    m_pulse->setProcessEnvironment(environment);
    m_pulse->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No configuration files: only the modules named here, so it also runs as root.
    m_pulse->start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                    QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speaker_test")});
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    const bool up = waitUntil([] {
        QProcess info;
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return info.waitForFinished(2000) && info.exitCode() == 0;
    });
    if (!up) {
        stopProcess(m_pulse);
        return QStringLiteral("the private PulseAudio server did not start");
    }
    return {};
}

std::unique_ptr<QProcess> SoundServers::spawnSpeechDispatcher(const QString& socket, const QString& folder,
                                                              bool withSound) {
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
    if (!withSound) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse.sock"));
        process->setProcessEnvironment(environment);
    }
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral("speech-dispatcher"),
                   {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                    QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                    QStringLiteral("--socket-path"), socket, QStringLiteral("--config-dir"), folder + QStringLiteral("/conf"),
                    QStringLiteral("--log-dir"), folder, QStringLiteral("--pid-file"), folder + QStringLiteral("/pid"),
                    QStringLiteral("--log-level"), QStringLiteral("1")});
    if (!waitUntil([&socket] { return QFile::exists(socket); })) stopProcess(process);
    return process;
}

QString SoundServers::startSpeechDispatcher() {
    if (m_speech) return {};
    if (const QString failure = startPulse(); !failure.isEmpty()) return failure;
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")))
        return QStringLiteral("speech-dispatcher with espeak-ng is not installed");
    m_speech = spawnSpeechDispatcher(speechSocket(), m_directory.filePath(QStringLiteral("speechd")));
    if (!m_speech) return QStringLiteral("the private speech-dispatcher did not start");
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + speechSocket()).toUtf8());
    return {};
}

bool MonitorRecording::start() {
    m_samples.clear();
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=speaker_test.monitor"), QStringLiteral("--format=s16le"),
                   QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    return m_parec.waitForStarted(5000);
}

double MonitorRecording::loudnessNow() {
    m_parec.waitForReadyRead(50);
    m_samples += m_parec.readAllStandardOutput();
    return loudness(m_samples.size() / 2 - 1600);
}

double MonitorRecording::stop() {
    m_samples += m_parec.readAllStandardOutput();
    m_parec.terminate();
    m_parec.waitForFinished(3000);
    m_samples += m_parec.readAllStandardOutput();
    return loudness();
}

std::optional<double> MonitorRecording::loudnessAfter(double seconds, double skip) {
    constexpr int rate = 16000;
    const bool recorded = waitUntil([&] {
        m_samples += m_parec.readAllStandardOutput();
        return m_samples.size() / 2 >= qsizetype(seconds * rate);
    });
    if (!recorded) return std::nullopt;
    return loudness(qsizetype(skip * rate));
}

double MonitorRecording::loudness(qsizetype fromSample) const {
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

QByteArray tone(int sampleRate, double seconds, double frequency, double amplitude) {
    const int count = static_cast<int>(sampleRate * seconds);
    QByteArray samples(count * 2, 0);
    for (int i = 0; i < count; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate);
        qToLittleEndian<qint16>(static_cast<qint16>(value * 32767), samples.data() + 2 * i);
    }
    return samples;
}

}  // namespace pippet::test
