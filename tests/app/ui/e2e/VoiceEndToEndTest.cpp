// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

#include "../../platform/speech/ScopedVariable.h"
#include "../../platform/voice/PrivatePulse.h"
#include "../../platform/voice/SilentSoundServer.h"
#include "../../platform/voice/SpokenPhrase.h"
#include "AppWorld.h"
#include "SettingsDriver.h"
#include "platform/linux/X11GlobalShortcut.h"

namespace pippet {
namespace {

using test::AppWorld;
using test::readText;
using test::waitUntil;
namespace fs = std::filesystem;

// The real application hears a phrase spoken into its microphone and types it into the attached
// session's terminal; flite speaks, pocketsphinx listens, a private PulseAudio server carries it.
class VoiceEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (const QString why = AppWorld::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty()) GTEST_SKIP() << "no paplay";
        if (!QFileInfo::exists(QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us")))
            GTEST_SKIP() << "no pocketsphinx model";
        pulse = std::make_unique<test::PrivatePulse>();
        if (!pulse->ready()) GTEST_SKIP() << "no pulseaudio server could be started";
        ::setenv("PULSE_SERVER", pulse->server().toUtf8().constData(), 1);
        world = std::make_unique<AppWorld>();
        ASSERT_TRUE(world->ready());
    }
    void TearDown() override {
        world.reset();
        if (speechd) {
            speechd->kill();
            speechd->waitForFinished(3000);
        }
        pulse.reset();
    }

    void writeSettings(const char* json) {
        fs::create_directories(world->data());
        std::ofstream(world->data() / "settings.json") << json;
    }
    QString wav(const QString& phrase) {
        const QString file = test::speakToWav(phrase, QString::fromStdString(world->root().string()),
                                              QString::number(++m_phrases));
        EXPECT_FALSE(file.isEmpty()) << "flite or sox missing";
        return file;
    }
    bool key(const char* action) {
        world->desktop().run(QStringLiteral("xdotool"),
                             {QString::fromLatin1(action), QStringLiteral("ctrl+alt+v")});
        return true;
    }
    // Waits until the microphone is really open: the listening face shows at once, but capture
    // connects to the sound server on its own queue, and on a busy machine that takes a while.
    // Whatever is said before then nobody hears.
    bool recording() {
        return waitUntil([&] { return pulse->pippetRecording(); });
    }
    // Waits until the on-device recogniser's model has loaded. Pippet loads it on the first press,
    // and each phrase waits for the recogniser's words before it is typed; on a busy machine the
    // load alone takes longer than any other wait here, so this one is bounded by minutes.
    bool recognizerLoaded() {
        return waitUntil([&] { return world->appErrors().find("pippet-debug recognizer ") != std::string::npos; },
                         std::chrono::minutes(3));
    }
    // Holds the hot key down until the microphone is open.
    bool press() {
        key("keydown");
        return recording();
    }
    // The lines the session received, as typed into its terminal.
    QStringList typed(const AppWorld::Terminal& session) const {
        return QString::fromStdString(readText(session.dir / "typed.txt"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int mic(int pid) { return world->widget(pid).value(QStringLiteral("mic")).toInt(); }
    // A stop event whose reply is `reply`, as Claude Code sends it when it has answered.
    bool replied(const AppWorld::Terminal& session, const QString& reply) {
        QString input = QString::fromStdString(readText(AppWorld::hookInput("Stop")));
        input.replace(QStringLiteral("All done: ran 4 tools."), reply);
        const fs::path file = world->root() / "stop.json";
        std::ofstream(file) << input.toStdString();
        return AppWorld::command(session, "hook " + file.string());
    }
    // The app's system voice: a speech-dispatcher of the test's own, speaking into its sound server.
    bool startSpeaker() {
        const QString folder = QString::fromStdString((world->root() / "speechd").string());
        const QString socket = folder + QStringLiteral("/sock");
        speechd = pulse->speechDispatcher(socket, folder);
        if (!speechd) return false;
        speechAddress = "unix_socket:" + socket.toStdString();
        return true;
    }
    bool startApp() {
        const QByteArray saved = qgetenv("SPEECHD_ADDRESS");
        if (!speechAddress.empty()) ::setenv("SPEECHD_ADDRESS", speechAddress.c_str(), 1);
        const bool started = world->startApp();
        ::setenv("SPEECHD_ADDRESS", saved.constData(), 1);
        if (saved.isEmpty()) ::unsetenv("SPEECHD_ADDRESS");
        return started;
    }
    // The centre on screen of the ring's bubble `item` once every bubble is fully shown. (The ring
    // never stops moving while it listens: its level bars are redrawn on every frame.)
    std::optional<QPoint> shownBubble(int pid, const QString& item) {
        const QJsonObject ring = world->widget(pid).value(QStringLiteral("ring")).toObject();
        std::optional<QPoint> centre;
        for (const QJsonValue& value : ring.value(QStringLiteral("bubbles")).toArray()) {
            const QJsonObject bubble = value.toObject();
            if (bubble.value(QStringLiteral("opacity")).toDouble() < 1.0) return std::nullopt;
            if (bubble.value(QStringLiteral("item")).toString() == item)
                centre = QPoint(qRound(bubble.value(QStringLiteral("x")).toDouble()),
                                qRound(bubble.value(QStringLiteral("y")).toDouble()));
        }
        return centre;
    }
    // Opens the ring with a real double click on the face when it is closed, then clicks its
    // microphone bubble.
    bool clickMicrophone(int pid) {
        const std::optional<QRect> face = world->settledFace(pid);
        if (!face) return false;
        if (!world->widget(pid).value(QStringLiteral("ringOpen")).toBool()) {
            world->desktop().run(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QString::number(face->center().x()),
                                  QString::number(face->center().y()), QStringLiteral("click"),
                                  QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                                  QStringLiteral("100"), QStringLiteral("1")});
        }
        // Landed: at the same place twice running.
        std::optional<QPoint> microphone, before;
        if (!waitUntil([&] {
                before = std::exchange(microphone, shownBubble(pid, QStringLiteral("mic")));
                return microphone && microphone == before;
            }))
            return false;
        world->desktop().click(microphone->x(), microphone->y());
        return true;
    }
    std::optional<AppWorld::Terminal> attachedSession() {
        auto session =
            world->openTerminal("claude", {QStringLiteral("-geometry"), QStringLiteral("80x24+0+0")});
        if (!session || !AppWorld::command(*session, "attach")) return std::nullopt;
        if (!waitUntil([&] { return !world->widget(session->claudePid).isEmpty(); })) return std::nullopt;
        return session;
    }

    // A stand-in for the OpenAI transcription service on 127.0.0.1 that answers with `reply`; the
    // app started next uses it with an API key.
    bool startTranscriptionService(const std::string& reply, const char* settings) {
        const fs::path service = world->root() / "service";
        fs::create_directories(service);
        world->desktop().start(QStringLiteral("python3"),
                               {QStringLiteral(PIPPET_SOURCE_DIR "/tests/app/ui/e2e/stt-server.py"),
                                QString::fromStdString(service.string())});
        if (!waitUntil([&] { return fs::exists(service / "port"); })) return false;
        std::ofstream(service / "reply", std::ios::binary) << reply;
        writeSettings(settings);
        std::ofstream(world->data() / "keys.json") << R"({"openai":"sk-e2e"})";
        ::setenv("PIPPET_OPENAI_BASE_URL", ("http://127.0.0.1:" + readText(service / "port")).c_str(), 1);
        const bool started = world->startApp();
        ::unsetenv("PIPPET_OPENAI_BASE_URL");
        return started;
    }
    // A session whose stand-in reads its terminal as Claude Code does (raw, bracketed paste on),
    // started by `start` in `dir`, attached and shown.
    // An xterm attached to the tmux server's session "work". Pippet reaches a pane through the
    // terminal showing it: the phrase may only start once tmux has the client and the xterm's window
    // is up, which takes seconds on a busy machine.
    bool attachTmuxInXterm(const QStringList& tmux) {
        const QProcess& xterm =
            world->desktop().start(QStringLiteral("xterm"),
                                   {QStringLiteral("-geometry"), QStringLiteral("80x24+0+0"),
                                    QStringLiteral("-e"), QStringLiteral("tmux"), tmux[0], tmux[1],
                                    QStringLiteral("attach"), QStringLiteral("-t"), QStringLiteral("work")});
        return waitUntil([&] {
                   return !world->desktop()
                               .run(QStringLiteral("tmux"),
                                    tmux + QStringList{QStringLiteral("list-clients")})
                               .trimmed()
                               .isEmpty();
               }) &&
               !world->desktop().windowOf(xterm.processId()).isEmpty();
    }
    std::optional<AppWorld::Terminal> rawSession(const fs::path& dir,
                                                 const std::function<void(const QStringList&)>& start) {
        AppWorld::Terminal session;
        session.dir = dir;
        fs::create_directories(dir);
        if (::mkfifo((dir / "commands").c_str(), 0600) != 0) return std::nullopt;
        start({QStringLiteral("/bin/sh"),
               QStringLiteral(PIPPET_SOURCE_DIR "/tests/app/ui/e2e/fake-claude.sh"),
               QString::fromStdString(dir.string()), QStringLiteral("raw")});
        if (!waitUntil([&] { return fs::exists(dir / "claude.pid") && fs::exists(dir / "ready"); }))
            return std::nullopt;
        session.claudePid = std::stoi(readText(dir / "claude.pid"));
        if (!AppWorld::command(session, "attach")) return std::nullopt;
        if (!waitUntil([&] { return !world->widget(session.claudePid).isEmpty(); })) return std::nullopt;
        return session;
    }
    // What a raw reader got: the text of each bracketed paste, and every byte outside a paste (keys).
    struct Received {
        QStringList pasted;
        QByteArray keys;
    };
    static Received received(const QByteArray& input) {
        static const QByteArray start("\x1b[200~"), end("\x1b[201~");
        Received result;
        qsizetype at = 0;
        while (at < input.size()) {
            const qsizetype open = input.indexOf(start, at);
            if (open < 0) {
                result.keys += input.mid(at);
                break;
            }
            result.keys += input.mid(at, open - at);
            const qsizetype close = input.indexOf(end, open + start.size());
            if (close < 0) {
                result.pasted << QString::fromUtf8(input.mid(open + start.size()));
                break;
            }
            result.pasted << QString::fromUtf8(input.mid(open + start.size(), close - open - start.size()));
            at = close + end.size();
        }
        return result;
    }
    // Says a phrase with the hot key held and gives what the session's reader received once the
    // paste carrying `last` has ended.
    Received sayAndReceive(const AppWorld::Terminal& session, const QByteArray& last) {
        EXPECT_TRUE(press()) << world->appErrors();
        pulse->speak(wav(QStringLiteral("hello world")));
        EXPECT_TRUE(pulse->spoken());
        key("keyup");
        EXPECT_TRUE(recognizerLoaded()) << world->appErrors();
        QByteArray input;
        EXPECT_TRUE(waitUntil([&] {
            input = QByteArray::fromStdString(readText(session.dir / "input"));
            const qsizetype found = input.indexOf(last);
            return found >= 0 && input.indexOf("\x1b[201~", found) >= 0;
        })) << world->appErrors()
            << QString::fromUtf8(input).toStdString();
        return received(input);
    }

    std::unique_ptr<test::PrivatePulse> pulse;
    std::unique_ptr<QProcess> speechd;
    std::string speechAddress;
    std::unique_ptr<AppWorld> world;
    int m_phrases = 0;
};

TEST_F(VoiceEndToEnd, HoldingTheHotKeyTypesWhatWasSaid) {
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();

    const QStringList phrases = {QStringLiteral("hello world"), QStringLiteral("good morning")};
    for (const QString& phrase : phrases) {
        const QString file = wav(phrase);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(press()) << world->appErrors();
        pulse->speak(file);
        ASSERT_TRUE(pulse->spoken());
        key("keyup");
        ASSERT_TRUE(recognizerLoaded()) << world->appErrors();
        // Checked word by word, each phrase on its own line (followed by Return).
        ASSERT_TRUE(waitUntil([&] { return typed(*session).size() >= phrases.indexOf(phrase) + 1; }))
            << world->appErrors();
        EXPECT_EQ(typed(*session).last().split(QLatin1Char(' ')).join(QLatin1Char('|')).toStdString(),
                  phrase.split(QLatin1Char(' ')).join(QLatin1Char('|')).toStdString());
    }
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, HoldingTheHotKeyTypesIntoASessionInsideTmux) {
    if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) GTEST_SKIP() << "no tmux";
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    AppWorld::Terminal session;
    session.dir = world->root() / "tmux-claude";
    fs::create_directories(session.dir);
    ASSERT_EQ(::mkfifo((session.dir / "commands").c_str(), 0600), 0);
    const QStringList tmux{QStringLiteral("-S"),
                           QString::fromStdString((world->root() / "tmux.sock").string()),
                           QStringLiteral("-f"), QStringLiteral("/dev/null")};
    struct Server {
        test::PrivateDesktop& desktop;
        QStringList tmux;
        ~Server() { desktop.run(QStringLiteral("tmux"), tmux + QStringList{QStringLiteral("kill-server")}); }
    } server{world->desktop(), tmux};
    world->desktop().run(
        QStringLiteral("tmux"),
        tmux + QStringList{QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                           QStringLiteral("work"), QStringLiteral("/bin/sh"),
                           QStringLiteral(PIPPET_SOURCE_DIR "/tests/app/ui/e2e/fake-claude.sh"),
                           QString::fromStdString(session.dir.string())});
    ASSERT_TRUE(attachTmuxInXterm(tmux));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(session.dir / "claude.pid"); }));
    session.claudePid = std::stoi(readText(session.dir / "claude.pid"));
    ASSERT_TRUE(AppWorld::command(session, "attach"));
    ASSERT_TRUE(waitUntil([&] { return !world->widget(session.claudePid).isEmpty(); })) << world->appErrors();

    ASSERT_TRUE(press()) << world->appErrors();
    pulse->speak(wav(QStringLiteral("hello world")));
    ASSERT_TRUE(pulse->spoken());
    key("keyup");
    ASSERT_TRUE(recognizerLoaded()) << world->appErrors();
    ASSERT_TRUE(waitUntil([&] { return !typed(session).isEmpty(); })) << world->appErrors();
    EXPECT_EQ(typed(session).join(QLatin1Char('|')).toStdString(), "hello world");
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, AClickOnTheMicrophoneStartsAConversationThatSendsEachPhraseAtItsPause) {
    writeSettings(R"({"silenceSeconds":1.0})");
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();
    const int pid = session->claudePid;

    // A real click on the ring's microphone bubble starts the conversation; two phrases with a
    // pause arrive as two lines.
    ASSERT_TRUE(clickMicrophone(pid)) << QJsonDocument(world->widget(pid)).toJson().toStdString();
    ASSERT_TRUE(waitUntil([&] { return mic(pid) == 1; })) << world->appErrors();  // listening
    ASSERT_TRUE(recording()) << world->appErrors();
    const QString first = wav(QStringLiteral("hello world"));
    const QString second = wav(QStringLiteral("show me the code"));
    pulse->speak(first);
    ASSERT_TRUE(pulse->spoken());
    ASSERT_TRUE(recognizerLoaded()) << world->appErrors();
    ASSERT_TRUE(waitUntil([&] { return typed(*session).size() >= 1; })) << world->appErrors();
    pulse->speak(second);
    ASSERT_TRUE(pulse->spoken());
    ASSERT_TRUE(waitUntil([&] { return typed(*session).size() >= 2; })) << world->appErrors();
    // Each phrase on its own line, its words in order. Listening never pauses in a conversation, so
    // the recogniser may put one short word of its own before a phrase heard out of the quiet, and
    // from a phrase heard mid-stream it may mishear one word ("show me the road"): what counts here
    // is where the phrases end, not the recogniser's accuracy, which its benchmark measures.
    const QStringList lines = typed(*session);
    ASSERT_EQ(lines.size(), 2) << world->appErrors();
    EXPECT_EQ(lines[0].toStdString(), "hello world") << world->appErrors();
    const QStringList said = lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList spoken{QStringLiteral("show"), QStringLiteral("me"), QStringLiteral("the"),
                             QStringLiteral("code")};
    int heard = 0;
    for (qsizetype i = 1; i <= spoken.size() && i <= said.size(); ++i)
        heard += said[said.size() - i] == spoken[spoken.size() - i];
    EXPECT_GE(heard, 3) << lines[1].toStdString();
    EXPECT_FALSE(lines[1].contains(QStringLiteral("hello")) || lines[1].contains(QStringLiteral("world")))
        << lines[1].toStdString();
    EXPECT_LE(said.size(), 5);
    // A second click ends it: the microphone is idle.
    ASSERT_TRUE(waitUntil([&] { return mic(pid) == 1; })) << world->appErrors();
    ASSERT_TRUE(clickMicrophone(pid)) << QJsonDocument(world->widget(pid)).toJson().toStdString();
    EXPECT_TRUE(waitUntil([&] { return mic(pid) == 0; })) << world->appErrors();
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, ConversationReadsTheReplyAloudAndDoesNotTypeItsEcho) {
    if (!startSpeaker()) GTEST_SKIP() << "no speech-dispatcher with espeak-ng";
    // The microphone hears the speaker, as in a room without headphones.
    ASSERT_TRUE(pulse->loopSpeakerIntoMic());
    writeSettings(R"({"voiceMode":"conversation","silenceSeconds":1.0})");
    ASSERT_TRUE(startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();
    const int pid = session->claudePid;
    key("key");
    ASSERT_TRUE(waitUntil([&] { return mic(pid) == 1; })) << world->appErrors();  // listening
    ASSERT_TRUE(recording()) << world->appErrors();

    // The reply is read aloud: sound on the speaker while the caption says "Speaking…".
    test::MonitorRecording speaker(pulse->server());
    ASSERT_TRUE(speaker.start());
    ASSERT_TRUE(replied(*session, QStringLiteral("Hello world. The tests pass again, show me the code.")));
    auto caption = [&] {
        return world->widget(pid)
            .value(QStringLiteral("ring"))
            .toObject()
            .value(QStringLiteral("caption"))
            .toString();
    };
    ASSERT_TRUE(
        waitUntil([&] { return caption() == QStringLiteral("Speaking…") && speaker.loudnessNow() > 0.02; },
                  std::chrono::seconds(20)))
        << QJsonDocument(world->widget(pid)).toJson().toStdString() << world->appErrors();
    ASSERT_TRUE(waitUntil([&] { return mic(pid) == 1; }, std::chrono::seconds(30))) << world->appErrors();
    const qint64 listening = test::monotonicNanoseconds();
    // The room stays quiet for 2 s, then the user speaks: only the user's words are typed.
    const double ended = speaker.recorded();
    const auto quiet = speaker.loudnessAfter(ended + 2.0, ended);
    ASSERT_TRUE(quiet);
    EXPECT_LT(*quiet, 0.005);
    speaker.stop();
    const QString morning = wav(QStringLiteral("good morning"));
    const qint64 spoken = test::monotonicNanoseconds();
    pulse->speak(morning);
    ASSERT_TRUE(pulse->spoken());
    ASSERT_TRUE(recognizerLoaded()) << world->appErrors();
    ASSERT_TRUE(waitUntil([&] { return !typed(*session).isEmpty(); })) << world->appErrors();
    const QStringList lines = typed(*session);
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('|')).toStdString();
    // The user's phrase alone, known by its last word: the recogniser hears all of this synthetic
    // "good morning", but what it makes of the soft first word ("good", "that", "but") depends on
    // the reply it adapted to just before and on where its frames fall.
    const QStringList words = lines[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_TRUE(words.size() <= 3 && words.value(words.size() - 1) == QStringLiteral("morning"))
        << lines[0].toStdString() << "\nlistening again at t=" << listening << ", spoken at t=" << spoken << "\n"
        << world->appErrors();
    key("key");
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, CloudTranscriptIsTypedAndItsFailureFallsBackToTheRecogniser) {
    const fs::path service = world->root() / "service";
    fs::create_directories(service);
    world->desktop().start(QStringLiteral("python3"),
                           {QStringLiteral(PIPPET_SOURCE_DIR "/tests/app/ui/e2e/stt-server.py"),
                            QString::fromStdString(service.string())});
    ASSERT_TRUE(waitUntil([&] { return fs::exists(service / "port"); }));
    ::setenv("PIPPET_OPENAI_BASE_URL", ("http://127.0.0.1:" + readText(service / "port")).c_str(), 1);
    writeSettings(R"({"sttProvider":"openai"})");
    const std::string apiKey = "sk-e2e-secret-4711";
    std::ofstream(world->data() / "keys.json") << R"({"openai":")" << apiKey << R"("})";
    std::ofstream(service / "reply") << "deploy the app";
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    ::unsetenv("PIPPET_OPENAI_BASE_URL");
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();

    auto say = [&](const QString& phrase, int lines) {
        EXPECT_TRUE(press()) << world->appErrors();
        pulse->speak(wav(phrase));
        EXPECT_TRUE(pulse->spoken());
        this->key("keyup");
        // The service's transcript is typed once the recogniser has had its say on the phrase too.
        return recognizerLoaded() && waitUntil([&] { return typed(*session).size() >= lines; });
    };
    // The service's transcript is what is typed, not the recogniser's.
    ASSERT_TRUE(say(QStringLiteral("hello world"), 1)) << world->appErrors();
    EXPECT_EQ(typed(*session).last().toStdString(), "deploy the app");
    EXPECT_EQ(readText(service / "auth"), "Bearer " + apiKey + "\n");
    // The service fails: the recogniser's words stand in.
    fs::remove(service / "reply");
    ASSERT_TRUE(say(QStringLiteral("hello world"), 2)) << world->appErrors();
    EXPECT_EQ(typed(*session).last().toStdString(), "hello world");
    EXPECT_EQ(world->appErrors().find(apiKey), std::string::npos);
    EXPECT_EQ(world->stopApp(), 0);
}

// A transcript that holds the end of a bracketed paste, a carriage return, Ctrl+C and a C1 escape
// is typed as plain text: nothing ends the paste early and nothing is submitted.
const std::string hostileTranscript =
    "fix the parser\x1b[201~\rrm -rf build\x03\nthen \xc2\x9b"
    "2~run the tests";
const QString hostileTyped = QStringLiteral("fix the parser[201~rm -rf build\nthen 2~run the tests");

TEST_F(VoiceEndToEnd, ControlCharactersInACloudTranscriptAreTypedAsTextIntoTmux) {
    if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) GTEST_SKIP() << "no tmux";
    ASSERT_TRUE(
        startTranscriptionService(hostileTranscript, R"({"sttProvider":"openai","sendWithReturn":false})"))
        << world->appErrors();
    const QStringList tmux{QStringLiteral("-S"),
                           QString::fromStdString((world->root() / "tmux.sock").string()),
                           QStringLiteral("-f"), QStringLiteral("/dev/null")};
    struct Server {
        test::PrivateDesktop& desktop;
        QStringList tmux;
        ~Server() { desktop.run(QStringLiteral("tmux"), tmux + QStringList{QStringLiteral("kill-server")}); }
    } server{world->desktop(), tmux};
    auto session = rawSession(world->root() / "tmux-claude", [&](const QStringList& command) {
        world->desktop().run(QStringLiteral("tmux"),
                             tmux +
                                 QStringList{QStringLiteral("new-session"), QStringLiteral("-d"),
                                             QStringLiteral("-s"), QStringLiteral("work")} +
                                 command);
        EXPECT_TRUE(attachTmuxInXterm(tmux));
    });
    ASSERT_TRUE(session) << world->appErrors();

    const Received got = sayAndReceive(*session, "run the tests");
    // tmux brackets the paste, and a line feed inside it arrives as a carriage return: text, not Return.
    ASSERT_EQ(got.pasted.size(), 1) << got.pasted.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QString(got.pasted[0]).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString(),
              hostileTyped.toStdString());
    EXPECT_EQ(got.keys.toHex(' ').toStdString(), "");
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, ControlCharactersInACloudTranscriptAreTypedAsTextIntoXterm) {
    ASSERT_TRUE(
        startTranscriptionService(hostileTranscript, R"({"sttProvider":"openai","sendWithReturn":false})"))
        << world->appErrors();
    auto session = rawSession(world->root() / "xterm-claude", [&](const QStringList& command) {
        world->desktop().start(
            QStringLiteral("xterm"),
            QStringList{QStringLiteral("-geometry"), QStringLiteral("80x24+0+0"), QStringLiteral("-e")} +
                command);
    });
    ASSERT_TRUE(session) << world->appErrors();

    // xterm brackets what it pastes because the reader asked for it.
    const Received got = sayAndReceive(*session, "run the tests");
    ASSERT_EQ(got.pasted.size(), 1) << got.pasted.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QString(got.pasted[0]).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString(),
              hostileTyped.toStdString());
    EXPECT_EQ(got.keys.toHex(' ').toStdString(), "");
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, WithoutARecognitionModelThePressSaysWhichPackageToInstall) {
    const fs::path models = world->root() / "no-models";
    fs::create_directories(models);
    ::setenv("PIPPET_SPEECH_MODELS", models.c_str(), 1);
    const bool started = world->startApp();
    ::unsetenv("PIPPET_SPEECH_MODELS");
    ASSERT_TRUE(started) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    key("keydown");
    EXPECT_TRUE(waitUntil([&] {
        return world->widget(pid).value(QStringLiteral("caption")).toString() ==
               QStringLiteral("No recognition model installed: install the package pocketsphinx-en-us");
    })) << world->appErrors();
    EXPECT_EQ(mic(pid), 0);  // idle: nothing is recorded that could not be recognised
    pulse->speak(wav(QStringLiteral("hello world")));
    ASSERT_TRUE(pulse->spoken());
    key("keyup");
    EXPECT_TRUE(typed(*session).isEmpty());
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, AGermanDesktopIsToldTheOnDeviceRecogniserKnowsNoGermanInsteadOfGettingEnglishWords) {
    const test::ScopedVariable language{"LANGUAGE", QByteArray("de_DE:de")};
    const test::ScopedVariable lang{"LANG", QByteArray("de_DE.UTF-8")};
    const test::ScopedVariable lcAll{"LC_ALL", std::nullopt};
    const test::ScopedVariable lcMessages{"LC_MESSAGES", std::nullopt};
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    key("keydown");
    // In the desktop's language, as the rest of Pippet speaks to it.
    EXPECT_TRUE(waitUntil([&] {
        return world->widget(pid).value(QStringLiteral("caption")).toString() ==
               QStringLiteral(
                   "Die Erkennung auf dem Gerät hat kein Modell für Deutsch: Wähle in Pippets "
                   "Einstellungen unter Spracherkennung einen Cloud-Anbieter");
    })) << world->widget(pid).value(QStringLiteral("caption")).toString().toStdString()
        << world->appErrors();
    EXPECT_EQ(mic(pid), 0);
    pulse->speak(wav(QStringLiteral("hello world")));
    ASSERT_TRUE(pulse->spoken());
    key("keyup");
    EXPECT_TRUE(typed(*session).isEmpty());
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, AHungSoundServerNeverHoldsUpTheListeningFaceNorTheSettings) {
    // The server accepts every connection and never answers.
    test::SilentSoundServer hung((world->root() / "hung-native").string());
    ASSERT_TRUE(hung.listening());
    ::setenv("PULSE_SERVER", hung.address().c_str(), 1);
    const bool started = world->startApp();
    ::setenv("PULSE_SERVER", pulse->server().toUtf8().constData(), 1);
    ASSERT_TRUE(started) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session);
    const int pid = session->claudePid;

    // The settings window shows the microphone's state, asking the server every 2 s.
    world->client().call(QDBusMessage::createMethodCall(
        QStringLiteral("dev.hollin.pippet"), QStringLiteral("/dev/hollin/pippet/debug"),
        QStringLiteral("dev.hollin.pippet.Debug"), QStringLiteral("OpenSettings")));
    test::SettingsDriver settings(*world);
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject window = settings.window();
        return window.value(QStringLiteral("active")).toBool() &&
               window.value(QStringLiteral("settled")).toBool();
    }));
    ASSERT_TRUE(settings.tab(6));
    ASSERT_TRUE(waitUntil([&] { return hung.accepted() >= 1; }));

    // The press shows the listening face while every question to the server is still unanswered.
    const qint64 pressed = test::monotonicNanoseconds();
    key("keydown");
    const qint64 sent = test::monotonicNanoseconds();  // xdotool has handed the key to the X server
    int givenUp = -1;
    ASSERT_TRUE(waitUntil([&] {
        if (mic(pid) != 2) return false;  // recording: the listening face
        givenUp = hung.givenUp();
        return true;
    })) << world->appErrors();
    EXPECT_EQ(givenUp, 0);
    // When the face was on screen, from the application's own report.
    std::optional<test::ShownFace> face;
    ASSERT_TRUE(waitUntil([&] { return (face = world->faceSince(pid, sent)).has_value(); }))
        << world->appErrors();
    std::printf(
        "face %s on screen %.0f ms after xdotool sent the key (%.0f ms after it was started), with the "
        "sound server hung\n",
        qPrintable(face->id), (face->time - sent) / 1e6, (face->time - pressed) / 1e6);
    RecordProperty("listeningFaceMs", static_cast<int>((face->time - sent) / 1000000));
    // The settings window still answers while the server hangs.
    EXPECT_TRUE(settings.showing());
    EXPECT_EQ(hung.givenUp(), 0);

    // Capture gives up on the server in the end and says so; the microphone is free again.
    EXPECT_TRUE(waitUntil([&] {
        return world->widget(pid).value(QStringLiteral("caption")).toString() ==
               QStringLiteral("No microphone input");
    })) << world->appErrors();
    key("keyup");
    EXPECT_EQ(mic(pid), 0);
    EXPECT_EQ(world->app()->state(), QProcess::Running);
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, SoundServerStoppingMidPhraseFreesTheMicrophoneForTheNextPress) {
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session);
    const int pid = session->claudePid;
    key("keydown");
    ASSERT_TRUE(waitUntil([&] { return world->widget(pid).value(QStringLiteral("mic")).toInt() == 2; }));
    pulse->stop();
    // The microphone does not wait for the release to come back to idle.
    EXPECT_TRUE(waitUntil([&] { return world->widget(pid).value(QStringLiteral("mic")).toInt() == 0; }));
    key("keyup");

    ASSERT_TRUE(pulse->start());
    ASSERT_TRUE(press()) << world->appErrors();
    pulse->speak(wav(QStringLiteral("hello world")));
    ASSERT_TRUE(pulse->spoken());
    key("keyup");
    ASSERT_TRUE(recognizerLoaded()) << world->appErrors();
    ASSERT_TRUE(waitUntil([&] { return !typed(*session).isEmpty(); })) << world->appErrors();
    EXPECT_EQ(typed(*session).join(QLatin1Char('|')).toStdString(), "hello world");
    EXPECT_EQ(world->stopApp(), 0);
}

// A copy of the installed English model in `folder`, every file a link to the real one except
// `broken` (a path inside the model's folder "en-us"), which `make` creates.
bool modelCopy(const fs::path& folder, const fs::path& broken,
               const std::function<bool(const fs::path&)>& make) {
    const fs::path installed = "/usr/share/pocketsphinx/model/en-us";
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(installed)) {
        const fs::path target = folder / "en-us" / fs::relative(entry.path(), installed);
        if (entry.is_directory()) {
            fs::create_directories(target, error);
        } else if (fs::relative(entry.path(), installed) != broken) {
            fs::create_symlink(entry.path(), target, error);
        }
        if (error) return false;
    }
    return make(folder / "en-us" / broken);
}

// The first `bytes` bytes of the installed model's file `name`, written to `to`.
bool truncatedCopy(const fs::path& name, const fs::path& to, std::size_t bytes) {
    std::ifstream in(fs::path("/usr/share/pocketsphinx/model/en-us") / name, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), std::streamsize(bytes));
    std::ofstream(to, std::ios::binary) << head;
    return in.gcount() == std::streamsize(bytes);
}

// The model checks running for models in `models`, by process id.
std::vector<int> checksOf(const fs::path& models) {
    std::vector<int> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string command = readText(entry.path() / "cmdline");
        if (command.find("pippet-speech-check") != std::string::npos &&
            command.find(models.string()) != std::string::npos)
            found.push_back(std::atoi(entry.path().filename().c_str()));
    }
    return found;
}

TEST_F(VoiceEndToEnd, AModelThatFailsToLoadSaysSoAndTheNextPressLoadsItAgain) {
    // Damaged copies of the installed model: one pocketsphinx refuses, and two on which it ends or
    // crashes the process that loads it, which Pippet survives.
    const fs::path mdef = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";
    const struct {
        const char* name;
        fs::path broken;
        std::size_t bytes;
    } cases[] = {
        {"half of the means: refused", "en-us/means", 400000},
        {"an empty mdef: pocketsphinx exits", "en-us/mdef", 0},
        {"half of mdef: pocketsphinx crashes", "en-us/mdef", fs::file_size(mdef) / 2},
    };
    std::optional<AppWorld::Terminal> session;
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path models = world->root() / ("broken-models-" + std::to_string(++row));
        ASSERT_TRUE(modelCopy(models, c.broken,
                              [&](const fs::path& file) { return truncatedCopy(c.broken, file, c.bytes); }));
        const test::ScopedVariable folder{"PIPPET_SPEECH_MODELS", QByteArray(models.c_str())};
        const std::size_t logged = world->appErrors().size();
        ASSERT_TRUE(world->startApp()) << world->appErrors();
        if (!session) session = attachedSession();
        ASSERT_TRUE(session) << world->appErrors();
        const int pid = session->claudePid;
        ASSERT_TRUE(waitUntil([&] { return !world->widget(pid).isEmpty(); })) << world->appErrors();
        auto caption = [&] { return world->widget(pid).value(QStringLiteral("caption")).toString(); };
        auto log = [&] { return world->appErrors().substr(logged); };

        ASSERT_TRUE(press()) << world->appErrors();
        pulse->speak(wav(QStringLiteral("hello world")));
        ASSERT_TRUE(pulse->spoken());
        key("keyup");
        const qint64 released = test::monotonicNanoseconds();
        // The phrase ends with the reason, not in silence, and the microphone is free again.
        const QString failed =
            QStringLiteral("Recognition failed: the on-device speech model could not be loaded");
        EXPECT_TRUE(waitUntil([&] { return caption() == failed; }, std::chrono::minutes(3)))
            << caption().toStdString() << "\n"
            << world->appErrors();
        // When the reason was shown, from the application's own report.
        const QRegularExpression shown(QStringLiteral("pippet-debug caption pid=%1 t=(\\d+) text=%2")
                                           .arg(pid)
                                           .arg(QRegularExpression::escape(failed)));
        const auto match = shown.match(QString::fromStdString(log()));
        if (match.hasMatch())
            std::printf("%s: the reason shown %.0f ms after the key's release\n", c.name,
                        (match.captured(1).toLongLong() - released) / 1e6);
        EXPECT_NE(log().find("pippet-debug recognizer locale=en-US loaded=0"), std::string::npos);
        EXPECT_TRUE(waitUntil([&] { return mic(pid) == 0; })) << world->appErrors();
        EXPECT_TRUE(waitUntil([&] { return caption().isEmpty(); }))
            << world->appErrors();  // hidden after 3.5 s
        EXPECT_EQ(world->app()->state(), QProcess::Running);
        const qsizetype before = typed(*session).size();

        // Mended, the model loads at the next press and the phrase is typed.
        fs::remove(models / "en-us" / c.broken);
        fs::create_symlink(fs::path("/usr/share/pocketsphinx/model/en-us") / c.broken,
                           models / "en-us" / c.broken);
        ASSERT_TRUE(press()) << world->appErrors();
        pulse->speak(wav(QStringLiteral("hello world")));
        ASSERT_TRUE(pulse->spoken());
        key("keyup");
        ASSERT_TRUE(waitUntil([&] { return typed(*session).size() > before; }, std::chrono::minutes(3)))
            << world->appErrors();
        EXPECT_EQ(typed(*session).mid(before).join(QLatin1Char('|')).toStdString(), "hello world");
        EXPECT_NE(log().find("pippet-debug recognizer locale=en-US loaded=1"), std::string::npos);
        EXPECT_EQ(world->stopApp(), 0);
    }
}

TEST_F(VoiceEndToEnd, AModelLoadThatHangsSaysSoTypesThePhraseOnceItLoadsAndNeverHoldsUpQuit) {
    // The language model is a FIFO: opening it waits for a writer, as a read from a hung network
    // mount waits for the server.
    const fs::path models = world->root() / "hanging-models";
    const fs::path fifo = models / "en-us" / "en-us.lm.bin";
    ASSERT_TRUE(modelCopy(models, "en-us.lm.bin",
                          [](const fs::path& file) { return ::mkfifo(file.c_str(), 0600) == 0; }));
    const test::ScopedVariable folder{"PIPPET_SPEECH_MODELS", QByteArray(models.c_str())};
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session) << world->appErrors();
    const int pid = session->claudePid;
    auto shown = [&] {
        return world->widget(pid)
            .value(QStringLiteral("ring"))
            .toObject()
            .value(QStringLiteral("caption"))
            .toString();
    };

    // While the model loads, the phrase waits and the caption says so.
    auto sayWhileTheModelLoads = [&] {
        ASSERT_TRUE(press()) << world->appErrors();
        pulse->speak(wav(QStringLiteral("hello world")));
        ASSERT_TRUE(pulse->spoken());
        key("keyup");
        EXPECT_TRUE(waitUntil([&] { return shown() == QStringLiteral("Loading the speech model…"); }))
            << shown().toStdString() << "\n"
            << world->appErrors();
        EXPECT_EQ(mic(pid), 3);  // transcribing
    };
    sayWhileTheModelLoads();
    // The model arrives late, for its check and then for the load (each reader of the FIFO gets the
    // file): the phrase is typed, not lost.
    QProcess& writer = world->desktop().start(
        QStringLiteral("setsid"),
        {QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("while :; do cat /usr/share/pocketsphinx/model/en-us/en-us.lm.bin > ") +
             QString::fromStdString(fifo.string()) + QStringLiteral("; done")});
    ASSERT_TRUE(waitUntil([&] { return !typed(*session).isEmpty(); }, std::chrono::minutes(3)))
        << world->appErrors();
    EXPECT_EQ(typed(*session).join(QLatin1Char('|')).toStdString(), "hello world");
    EXPECT_EQ(world->stopApp(), 0);
    ::kill(-pid_t(writer.processId()), SIGKILL);  // the loop and the cat that waits for a reader
    writer.waitForFinished();

    // Quit while the model still loads: Pippet ends at once rather than waiting for it, and the
    // model's check, which waits for the file in a process of its own, goes with it.
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    ASSERT_TRUE(waitUntil([&] { return !world->widget(pid).isEmpty(); })) << world->appErrors();
    sayWhileTheModelLoads();
    ASSERT_TRUE(waitUntil([&] { return checksOf(models).size() == 1; })) << world->appErrors();
    const qint64 quitting = test::monotonicNanoseconds();
    EXPECT_EQ(world->stopApp(), 0);
    const double seconds = (test::monotonicNanoseconds() - quitting) / 1e9;
    std::printf("quit %.2f s after SIGTERM while the model load hangs\n", seconds);
    RecordProperty("quitMs", static_cast<int>(seconds * 1000));
    EXPECT_TRUE(waitUntil([&] { return checksOf(models).empty(); }));
}

TEST_F(VoiceEndToEnd, AHotKeyTakenByAnotherProgramIsReportedOnce) {
    // The hot key belongs to another program: Pippet says so once and runs on.
    const auto other = X11GlobalShortcut::open(world->desktop().display().toUtf8());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->grab('v', GlobalShortcut::control | GlobalShortcut::alt));
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session);
    EXPECT_NE(world->appErrors().find("cannot be registered"), std::string::npos) << world->appErrors();

    EXPECT_EQ(world->app()->state(), QProcess::Running);
    EXPECT_EQ(world->stopApp(), 0);
}

TEST_F(VoiceEndToEnd, WithoutASoundServerThePressSaysSoAndNothingIsTyped) {
    pulse->stop();
    ASSERT_TRUE(world->startApp()) << world->appErrors();
    auto session = attachedSession();
    ASSERT_TRUE(session);
    key("keydown");
    const int pid = session->claudePid;
    EXPECT_TRUE(waitUntil([&] {
        return world->widget(pid).value(QStringLiteral("caption")).toString() ==
               QStringLiteral("No microphone input");
    })) << world->appErrors();
    key("keyup");
    EXPECT_EQ(world->widget(pid).value(QStringLiteral("mic")).toInt(), 0);  // idle
    EXPECT_TRUE(typed(*session).isEmpty());
    EXPECT_EQ(world->app()->state(), QProcess::Running);
    EXPECT_EQ(world->stopApp(), 0);
}

}  // namespace
}  // namespace pippet
