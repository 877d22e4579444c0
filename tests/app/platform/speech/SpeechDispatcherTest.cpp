// SPDX-License-Identifier: MIT
// The system voice through a private speech-dispatcher speaking into a private PulseAudio server.
#include "SoundServers.h"

#include "../../ui/shell/PrivateBus.h"

#include "common/SystemClock.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/SpeechDispatcherSynthesizer.h"
#include "voice/Speaker.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <deque>
#include <mutex>
#include <optional>

namespace pippet {
namespace {

using namespace std::chrono_literals;

// How one utterance ended.
struct Ending {
    enum Kind { finished, cancelled, failed } kind;
    QString message;
};

void watch(SpeechSynthesizer& synthesizer, std::optional<Ending>& ending) {
    synthesizer.onFinish = [&ending] { ending = Ending{Ending::finished, {}}; };
    synthesizer.onCancel = [&ending] { ending = Ending{Ending::cancelled, {}}; };
    synthesizer.onFailure = [&ending](const QString& message) { ending = Ending{Ending::failed, message}; };
}

Utterance english(const char* text) {
    return {QString::fromUtf8(text), QStringLiteral("en"), {}, 1.0};
}

TEST(SpeechDispatcherRateTest, DoublingTheRateAddsOneHundred) {
    const std::pair<double, int> cases[] = {{1.0, 0}, {2.0, 100}, {0.5, -100}, {4.0, 100}, {0.1, -100}, {1.41421356, 50}, {0.0, 0}};
    for (const auto& [rate, daemon] : cases) EXPECT_EQ(SpeechDispatcherSynthesizer::daemonRate(rate), daemon) << rate;
}

TEST(SpeechDispatcherRateTest, AReadingMayTakeTwiceItsNormalTimeBeforeItCountsAsStuck) {
    using std::chrono::milliseconds;
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(), {}, {}, 1.0}), milliseconds(5000));
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(150, u'a'), {}, {}, 1.0}), milliseconds(25000));
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(150, u'a'), {}, {}, 2.0}), milliseconds(15000));
    EXPECT_EQ(SpeechDispatcherSynthesizer::deadline({QString(150, u'a'), {}, {}, 0.1}), milliseconds(45000));
}

class SpeechDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString failure = test::SoundServers::shared().startSpeechDispatcher();
        if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    }
};

TEST_F(SpeechDispatcherTest, ReadsAloudIntoTheSoundServerAndReportsTheEnd) {
    SpeechDispatcherSynthesizer synthesizer(false);
    std::optional<Ending> ending;
    watch(synthesizer, ending);
    test::MonitorRecording monitor;
    ASSERT_TRUE(monitor.start());
    synthesizer.speak(english("The tests pass. The branch is ready to merge."));
    EXPECT_TRUE(synthesizer.isSpeaking());
    ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 20s));
    EXPECT_EQ(ending->kind, Ending::finished) << ending->message.toStdString();
    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_GT(monitor.stop(), 0.02);

    // The voice list comes on its own time: plain voices with language tags, English among them.
    ASSERT_TRUE(test::waitUntil([&] { return !synthesizer.voices().isEmpty(); }, 60s));
    const QList<SystemVoice> voices = synthesizer.voices();
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [](const SystemVoice& voice) {
        return voice.language == QStringLiteral("en-US") && !voice.identifier.isEmpty();
    }));
    EXPECT_TRUE(std::none_of(voices.begin(), voices.end(),
                             [](const SystemVoice& voice) { return voice.identifier.contains(u'+'); }));

    // A named voice and the fastest rate read too.
    ending.reset();
    synthesizer.speak({QStringLiteral("Zwei Tests sind fehlgeschlagen."), QStringLiteral("de"), QStringLiteral("German"), 2.0});
    ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 20s));
    EXPECT_EQ(ending->kind, Ending::finished);
}

TEST_F(SpeechDispatcherTest, StopSilencesWithoutACallbackAndTheNextReadingWorks) {
    SpeechDispatcherSynthesizer synthesizer(false);
    std::optional<Ending> ending;
    watch(synthesizer, ending);
    test::MonitorRecording monitor;
    ASSERT_TRUE(monitor.start());
    synthesizer.speak(english("This is a long reply that goes on and on, sentence after sentence, so that there "
                              "is plenty of time to stop it before it reaches its end. And it goes on further."));
    ASSERT_TRUE(test::waitUntil([&] { return monitor.loudnessNow() > 0.02; }, 20s));
    synthesizer.stopSpeaking();
    EXPECT_FALSE(synthesizer.isSpeaking());
    monitor.stop();
    // Silence once the daemon's cancel has gone through and the sound server's buffer played out.
    ASSERT_TRUE(monitor.start());
    const auto after = monitor.loudnessAfter(1.2, 0.5);
    monitor.stop();
    ASSERT_TRUE(after);
    EXPECT_LT(*after, 0.005);
    EXPECT_FALSE(ending.has_value());

    synthesizer.speak(english("Again."));
    ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 20s));
    EXPECT_EQ(ending->kind, Ending::finished);
}

TEST(SpeechDispatcherFailureTest, NoDaemonFailsAtOnceAndTheDaemonQuittingEndsTheReading) {
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("sock"));
    const test::ScopedVariable address("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
    {
        SpeechDispatcherSynthesizer synthesizer(false);
        std::optional<Ending> ending;
        watch(synthesizer, ending);
        synthesizer.speak(english("Nobody will read this."));
        ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }));
        EXPECT_EQ(ending->kind, Ending::failed);
        EXPECT_EQ(ending->message, QStringLiteral("No system voice: speech-dispatcher is not available."));
        EXPECT_FALSE(synthesizer.isSpeaking());

        // The daemon appears later: the next reading connects; it quits half-way: the reading ends.
        if (!test::SoundServers::shared().startPulse().isEmpty()) GTEST_SKIP() << "no PulseAudio server";
        auto daemon = test::SoundServers::shared().spawnSpeechDispatcher(socket, folder.filePath(QStringLiteral("d")));
        if (!daemon) GTEST_SKIP() << "speech-dispatcher did not start";
        ending.reset();
        test::MonitorRecording monitor;
        ASSERT_TRUE(monitor.start());
        synthesizer.speak(english("This reply is long enough to be cut short when the speech daemon quits in the "
                                  "middle of it, which must end the reading rather than leave it hanging forever."));
        ASSERT_TRUE(test::waitUntil([&] { return monitor.loudnessNow() > 0.02; }, 20s));
        monitor.stop();
        EXPECT_FALSE(ending.has_value());
        daemon->kill();
        daemon->waitForFinished(3000);
        ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }));
        EXPECT_EQ(ending->kind, Ending::failed);
        EXPECT_EQ(ending->message, QStringLiteral("The system voice stopped: speech-dispatcher quit."));

        // A daemon without a sound server never reports the end: the reading ends on its own.
        daemon = test::SoundServers::shared().spawnSpeechDispatcher(socket, folder.filePath(QStringLiteral("e")), false);
        if (!daemon) GTEST_SKIP() << "speech-dispatcher did not start";
        ending.reset();
        synthesizer.speak(english("Hi."));
        ASSERT_TRUE(test::waitUntil([&] { return ending.has_value(); }, 15s));
        EXPECT_EQ(ending->kind, Ending::failed);
        EXPECT_EQ(ending->message, QStringLiteral("The system voice did not finish: no sound came out."));
        daemon->kill();
        daemon->waitForFinished(3000);
    }
}

// Every log line written while it lives, from any thread.
class LogCapture {
public:
    LogCapture() {
        s_self = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            std::lock_guard lock(s_self->m_mutex);
            s_self->m_lines.append(line);
        });
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    bool contains(const QString& part) {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const QString& line) { return line.contains(part); });
    }

private:
    static inline LogCapture* s_self = nullptr;
    std::mutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// speech-dispatcher as a desktop has it: none runs until a client needs one, and libspeechd starts
// it (`speech-dispatcher --spawn`) in the user's runtime folder, where the sound server's socket is
// too. The runtime folder and home are the test's own, so no other daemon is met; the daemons
// started here are stopped by the process id in their pid file (this process adopts them).
class OnDemandSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty() ||
            !QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")))
            GTEST_SKIP() << "speech-dispatcher with espeak-ng is not installed";
        if (const QString failure = test::SoundServers::shared().startPulse(); !failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("run/pulse")));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("home")));
        QFile::setPermissions(runtime(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::link(test::SoundServers::shared().pulseSocket(),
                                runtime() + QStringLiteral("/pulse/native")));
        m_variables.emplace_back("XDG_RUNTIME_DIR", runtime().toUtf8());
        m_variables.emplace_back("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        m_variables.emplace_back("SPEECHD_ADDRESS", std::nullopt);
        m_variables.emplace_back("PULSE_SERVER", std::nullopt);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    void TearDown() override {
        m_speakers.clear();
        m_synthesizers.clear();
        stopDaemon();
        m_variables.clear();
    }

    QString runtime() const { return m_root.filePath(QStringLiteral("run")); }
    QString daemonSocket() const { return runtime() + QStringLiteral("/speech-dispatcher/speechd.sock"); }
    // The daemon named by the pid file, 0 without one.
    pid_t daemon() const {
        QFile file(runtime() + QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
    }
    static bool gone(pid_t pid) {
        ::waitpid(pid, nullptr, WNOHANG);  // ours to reap once its starter has left
        return ::kill(pid, 0) != 0;
    }
    void stopDaemon() {
        const pid_t pid = daemon();
        if (pid <= 0 || gone(pid)) return;
        ::kill(pid, SIGCONT);
        ::kill(pid, SIGTERM);
        if (!test::waitUntil([pid] { return gone(pid); }, std::chrono::seconds(5))) {
            ::kill(pid, SIGKILL);
            test::waitUntil([pid] { return gone(pid); });
        }
    }

    // A reader with the application's own services; `errors` collects what it reports.
    Speaker& newSpeaker() {
        auto& synthesizer = *m_synthesizers.emplace_back(std::make_unique<SpeechDispatcherSynthesizer>());
        auto& speaker = *m_speakers.emplace_back(std::make_unique<Speaker>(Speaker::Services{
            .synthesizer = synthesizer, .audio = m_audio, .languages = m_languages, .clock = m_clock}));
        speaker.onError = [this](const QString& message) { errors.append(message); };
        return speaker;
    }
    // Reads `text` to its end; the loudest tenth of a second heard meanwhile.
    double readAloud(Speaker& speaker, const QString& text, const std::function<void()>& started = {}) {
        test::MonitorRecording monitor(QStringLiteral("unix:") + test::SoundServers::shared().pulseSocket());
        EXPECT_TRUE(monitor.start());
        speaker.speak(text, Settings());
        if (started) started();
        double loudest = 0;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                loudest = std::max(loudest, monitor.loudnessNow());
                return !speaker.speaking();
            },
            60s));
        monitor.stop();
        return loudest;
    }

    QTemporaryDir m_root;
    std::deque<test::ScopedVariable> m_variables;
    SystemClock m_clock;
    PulseAudioOutput m_audio;
    Cld2LanguageRecognizer m_languages;
    std::vector<std::unique_ptr<SpeechDispatcherSynthesizer>> m_synthesizers;
    std::vector<std::unique_ptr<Speaker>> m_speakers;
    QStringList errors;
};

TEST_F(OnDemandSpeechTest, TheFirstReadingStartsTheDaemonAndAReadingAfterItQuitStartsAnother) {
    Speaker& speaker = newSpeaker();
    EXPECT_GT(readAloud(speaker, QStringLiteral("The build passed. Two warnings remain.")), 0.02);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const pid_t first = daemon();
    ASSERT_GT(first, 0);
    EXPECT_FALSE(gone(first));
    EXPECT_TRUE(test::waitUntil([&] { return !m_synthesizers.front()->voices().isEmpty(); }, 60s));

    // Another reader (the settings window's voice test) meets the daemon already running.
    EXPECT_GT(readAloud(newSpeaker(), QStringLiteral("This is how I will read replies.")), 0.02);

    // The daemon goes (it was restarted or killed): the next reading starts a new one.
    ::kill(first, SIGTERM);
    ASSERT_TRUE(test::waitUntil([&] { return gone(first); }, 10s));
    EXPECT_GT(readAloud(speaker, QStringLiteral("All tests pass again.")), 0.02);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_NE(daemon(), first);
    EXPECT_GT(daemon(), 0);
}

TEST_F(OnDemandSpeechTest, AReadingWaitsForTheDaemonAnotherProgramIsStarting) {
    // Another program starts the daemon the way libspeechd does, and the daemon takes its time
    // (its starter is held here until the reader has met it starting).
    QProcess starter;
    starter.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });  // held: not left behind
    starter.start(QStringLiteral("/usr/bin/speech-dispatcher"),
                  {QStringLiteral("--spawn"), QStringLiteral("--communication-method"),
                   QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), daemonSocket()});
    ASSERT_TRUE(test::waitUntil([&] { return daemon() > 0; }));
    const pid_t starting = daemon();
    ::kill(starting, SIGSTOP);
    QLocalSocket probe;
    probe.connectToServer(daemonSocket());
    if (probe.waitForConnected(0)) GTEST_SKIP() << "the daemon was up before it could be held";

    LogCapture log;
    const double loudest = readAloud(newSpeaker(), QStringLiteral("The tests pass."), [&] {
        EXPECT_TRUE(
            test::waitUntil([&] { return log.contains(QStringLiteral("speech-dispatcher is starting")); }));
        ::kill(starting, SIGCONT);
    });
    EXPECT_GT(loudest, 0.02);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The other program's daemon is the one that read: the reader started none of its own.
    ASSERT_TRUE(test::waitUntil([&] { return starter.state() == QProcess::NotRunning; }));
    EXPECT_EQ(starter.exitCode(), 0);
}

}  // namespace
}  // namespace pippet
