// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/fake/FakeVoice.h"
#include "voice/VoiceController.h"
#include "voice/SpeechLocale.h"
#include "voice/VoiceInput.h"
#include "voice/WAV.h"

namespace pippet {
namespace {

using namespace std::chrono_literals;

// A session that records what the controller does to it; sends finish when the test says so.
class FakeSession final : public VoiceSession {
public:
    RingModel& ring() override { return model; }
    void setCaption(bool on) override { captionOn = on; }
    void setListening(bool on) override { listeningFace = on; }
    // Keeps done instead of calling it, so a test can look at the controller while the text is
    // still on its way to the terminal. The result comes with finishSend().
    void send(const QString& text, bool submit, std::function<void(SendResult)> done) override {
        sent.append(text);
        submitted = submit;
        pending = std::move(done);
    }
    void finishSend(SendResult result) {
        // Taken out of the member before it is called, so that a callback which sends again can
        // store its own pending without losing it. With nothing pending the call does nothing.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(result);
    }

    RingModel model;
    bool captionOn = false;
    bool listeningFace = false;
    QStringList sent;
    bool submitted = false;
    std::function<void(SendResult)> pending;
};

// speak() only records the text; the reading starts and ends when a test calls setSpeaking(). This
// separates the moment a reply is handed over from the moment its sound begins.
class FakeReplyVoice final : public ReplyVoice {
public:
    void speak(const QString& text, const Settings&) override {
        spoken.append(text);
        // Kept after the reading ends, because what the microphone hears shortly afterwards is
        // still compared with it.
        m_text = text;
    }
    void stop() override {
        ++stops;
        // The end is reported only if a reading was going on, so a needless stop() is counted but
        // causes no callback.
        if (m_speaking) setSpeaking(false);
    }
    bool speaking() const override { return m_speaking; }
    QDateTime stoppedAt() const override { return m_stoppedAt; }
    QString spokenText() const override { return m_text; }

    void setSpeaking(bool on) {
        m_speaking = on;
        // The state and the time are set before onSpeaking is called, so a listener that asks for
        // them in the callback gets the new values.
        if (!on) m_stoppedAt = clock->now();
        onSpeaking(on);
    }

    // Must be set before a reading ends, since setSpeaking(false) reads the time from it. The
    // fixture does so in its constructor.
    Clock* clock = nullptr;
    QStringList spoken;
    int stops = 0;

private:
    bool m_speaking = false;
    QDateTime m_stoppedAt;
    QString m_text;
};

// A phrase's WAV of the given length in seconds.
QByteArray phrase(double seconds) {
    // 32000 bytes are one second at 16000 samples of two bytes each. The sound itself is silence,
    // since the recognised text is handed over separately.
    return VoiceInput::wav(QByteArray(static_cast<qsizetype>(seconds * 32000), '\0'), 16000);
}

// Joins a real VoiceInput and VoiceController to fake devices and virtual time. Tests drive it at
// two levels: they call the input's callbacks directly, or play sound through the fake capture and
// let the input find the phrase. The members from settings on are declared after the controller,
// so they do not exist yet while it is constructed.
class VoiceControllerTest : public testing::Test {
protected:
    VoiceControllerTest()
        : scheduler(clock),
          input({&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }}, scheduler,
                VoiceInput::Threads::none),
          controller(services()) {
        speaker.clock = &clock;
        // Asked for again when needed, so a test can change settings between two presses and the
        // next one follows them.
        controller.settings = [this] { return settings; };
    }
    // Runs while the controller is being initialised, before preferred and the cloud members are
    // constructed. The lambdas may capture this, but nothing here may read those members directly.
    VoiceController::Services services() {
        VoiceController::Services s{input, speaker, permissions, scheduler, clock};
        s.supportedLocales = [this] { return models.locales; };
        s.preferredLanguage = [this] { return preferred; };
        s.apiKey = [](std::optional<KeyProvider> provider) {
            return provider ? QStringLiteral("sk-test") : QString();
        };
        // Stands in for the cloud request: it notes the key and the language and leaves the answer
        // to the test, which calls cloudDone with a text or a VoiceError. Only the callback of the
        // latest request is kept.
        s.transcribe = [this](STTProvider, const QString&, const QString& key, const QByteArray&,
                              const std::optional<QString>& language, QObject*, CloudSTT::Done done) {
            cloudKeys.append(key);
            cloudLanguage = language;
            cloudDone = std::move(done);
            return VoiceCall();
        };
        return s;
    }
    // The input reports a finished phrase, as it does 0.6 s after the phrase ends.
    void utter(double seconds, const QString& heard) { input.onUtterance(phrase(seconds), heard); }

    VirtualClock clock;
    VirtualScheduler scheduler;
    FakeAudioCapture capture;
    FakeSpeechModels models;
    FakeVoicePermissions permissions;
    FakeReplyVoice speaker;
    VoiceInput input;
    VoiceController controller;
    Settings settings;
    QString preferred = QStringLiteral("en-US");  // the desktop's language
    FakeSession session, other;
    QStringList cloudKeys;
    std::optional<QString> cloudLanguage;
    CloudSTT::Done cloudDone;
};

TEST_F(VoiceControllerTest, PushToTalkTypesThePhraseAndReturnsToIdle) {
    controller.pushStart(session);
    EXPECT_EQ(session.model.mic(), MicState::recording);
    EXPECT_TRUE(session.listeningFace);
    EXPECT_TRUE(session.captionOn);
    EXPECT_TRUE(capture.capturing);

    // Releasing the key ends the recording but not the work: the session shows transcribing until
    // the input hands over the phrase.
    controller.pushEnd();
    EXPECT_EQ(session.model.mic(), MicState::transcribing);
    EXPECT_FALSE(session.listeningFace);
    utter(1.0, QStringLiteral("  run the tests again \n"));
    // The spaces and the line break around the phrase are removed before it is typed and shown.
    ASSERT_EQ(session.sent, QStringList{QStringLiteral("run the tests again")});
    EXPECT_TRUE(session.submitted);
    EXPECT_EQ(session.model.captionText(), QStringLiteral("run the tests again"));
    EXPECT_EQ(session.model.captionKind(), CaptionKind::transcript);

    // The microphone is free as soon as the text has arrived. Only the caption stays, for 1.6 s,
    // which the two steps below pin to the millisecond.
    session.finishSend(SendResult::sent);
    EXPECT_EQ(session.model.mic(), MicState::idle);
    EXPECT_EQ(controller.listening(), nullptr);
    scheduler.advance(1599ms);
    EXPECT_TRUE(session.captionOn);
    scheduler.advance(1ms);
    EXPECT_FALSE(session.captionOn);
}

TEST_F(VoiceControllerTest, ShortEmptyAndEchoPhrasesAreDroppedSilently) {
    struct Case {
        double seconds;
        const char* heard;
        bool sent;
    } cases[] = {
        {0.3, "hello world", false},   // 9600 bytes after the header: too short
        {0.31, "hello world", true},
        {1.0, "a", false},
        {1.0, " \n ", false},
        {1.0, "", false},
        {1.0, "ok", true},
    };
    for (const Case& c : cases) {
        FakeSession s;
        controller.pushStart(s);
        controller.pushEnd();
        utter(c.seconds, QString::fromUtf8(c.heard));
        EXPECT_EQ(!s.sent.isEmpty(), c.sent) << c.seconds << " " << c.heard;
        // A phrase that was typed keeps the session busy until its send completes; a dropped one
        // has to reach idle without this step.
        if (c.sent) s.finishSend(SendResult::sent);
        EXPECT_EQ(s.model.mic(), MicState::idle) << c.heard;
    }
}

TEST_F(VoiceControllerTest, SendFailuresShowTheirMessageForThreeAndAHalfSeconds) {
    struct Case {
        SendResult result;
        const char* caption;
    } cases[] = {
        {SendResult::noPermission, "Typing into the terminal needs an X11 session with the XTEST extension"},
        {SendResult::noWindow, "Couldn't bring the session's window forward"},
        {SendResult::noAnswer, "The session's terminal did not answer"},
    };
    for (const Case& c : cases) {
        controller.pushStart(session);
        controller.pushEnd();
        utter(1.0, QStringLiteral("hello world"));
        // The failure message replaces the transcript that the caption showed during the send. It
        // stays for 3.5 s instead of 1.6 s, while the microphone is free at once.
        session.finishSend(c.result);
        EXPECT_EQ(session.model.captionText(), QString::fromUtf8(c.caption));
        EXPECT_EQ(session.model.captionKind(), CaptionKind::message);  // read from its first word
        EXPECT_EQ(session.model.mic(), MicState::idle);
        scheduler.advance(3499ms);
        EXPECT_TRUE(session.captionOn);
        scheduler.advance(1ms);
        EXPECT_FALSE(session.captionOn);
    }
}

TEST_F(VoiceControllerTest, MicrophoneRefusalsAndStartFailures) {
    // A push released before the permission answer records nothing.
    permissions.hold = true;
    controller.pushStart(session);
    controller.pushEnd();
    // The answer is yes, but the key is already up. Opening the microphone now would start a
    // recording that no release would end.
    permissions.answerHeld();
    EXPECT_FALSE(capture.capturing);
    EXPECT_EQ(controller.listening(), nullptr);
    permissions.hold = false;

    // Denied while starting a conversation: the conversation ends at once.
    permissions.microphoneAllowed = false;
    controller.micTapped(session);
    EXPECT_FALSE(controller.conversation());
    // The controller and the ring model each hold this state, so both are checked: a refusal must
    // not leave the ring showing a conversation that has ended.
    EXPECT_FALSE(session.model.conversation());
    EXPECT_EQ(session.model.mic(), MicState::idle);
    EXPECT_EQ(
        session.model.captionText(),
        QStringLiteral("The sound server refuses the microphone: allow it in your desktop's sound settings"));
    EXPECT_TRUE(session.captionOn);
    scheduler.advance(3500ms);
    EXPECT_FALSE(session.captionOn);

    // No microphone at all.
    permissions.microphoneAllowed = true;
    // A capture device without a format is how the fake says that there is no microphone, although
    // permission is granted.
    capture.format.reset();
    controller.pushStart(session);
    EXPECT_EQ(session.model.captionText(), QStringLiteral("No microphone input"));
    EXPECT_EQ(controller.listening(), nullptr);
    // A failed start has to clear the push as well, not only the listening session, or the next
    // press would find one still in progress.
    EXPECT_FALSE(controller.pushing());
    scheduler.advance(3500ms);
    EXPECT_FALSE(session.captionOn);
}

TEST_F(VoiceControllerTest, ConversationDeliversEveryPhraseAndEndsOnASecondTap) {
    controller.micTapped(session);
    EXPECT_TRUE(controller.inConversation(session));
    EXPECT_TRUE(session.model.conversation());
    EXPECT_EQ(session.model.mic(), MicState::listening);

    // The test calls the input's callbacks itself, in the order of a real phrase: speech starts,
    // partial words arrive, then the finished phrase.
    input.onSpeechStart();
    EXPECT_EQ(session.model.mic(), MicState::recording);
    input.onPartial(QStringLiteral("show me"));
    EXPECT_EQ(session.model.captionText(), QStringLiteral("show me"));
    utter(1.0, QStringLiteral("show me the code"));
    session.finishSend(SendResult::sent);
    // Unlike push-to-talk, a conversation does not leave transcribing when the send completes. It
    // listens again after 1.6 s, when the caption with the typed phrase is emptied.
    EXPECT_EQ(session.model.mic(), MicState::transcribing);
    scheduler.advance(1600ms);
    EXPECT_EQ(session.model.mic(), MicState::listening);
    EXPECT_TRUE(session.model.captionText().isEmpty());
    EXPECT_TRUE(session.captionOn);  // a conversation keeps its caption

    // A false start empties the caption and listens again.
    input.onSpeechStart();
    input.onFalseStart();
    EXPECT_EQ(session.model.mic(), MicState::listening);

    // No phrase is in progress, so this tap ends everything at once: conversation, caption and
    // capture.
    controller.micTapped(session);
    EXPECT_FALSE(controller.conversation());
    EXPECT_FALSE(session.model.conversation());
    EXPECT_EQ(session.model.mic(), MicState::idle);
    EXPECT_FALSE(session.captionOn);
    EXPECT_FALSE(capture.capturing);
}

TEST_F(VoiceControllerTest, TappingDuringAPhraseDeliversItThenEndsTheConversation) {
    controller.micTapped(session);
    input.onSpeechStart();
    // The tap comes while the user is speaking. It ends the phrase but only marks the conversation
    // to end, so the words are not lost; the conversation lasts until the send has finished.
    controller.micTapped(session);
    EXPECT_EQ(session.model.mic(), MicState::transcribing);
    EXPECT_TRUE(controller.inConversation(session));
    utter(1.0, QStringLiteral("hello world"));
    session.finishSend(SendResult::sent);
    EXPECT_FALSE(controller.conversation());
    EXPECT_EQ(session.model.mic(), MicState::idle);
    // The caption remains for its usual 1.6 s although the conversation is over, so the user can
    // still read what was typed.
    EXPECT_TRUE(session.captionOn);
    EXPECT_EQ(session.model.captionText(), QStringLiteral("hello world"));
    scheduler.advance(1600ms);
    EXPECT_FALSE(session.captionOn);
}

TEST_F(VoiceControllerTest, TappingAnotherSessionMovesTheConversation) {
    controller.micTapped(session);
    // There is one conversation at a time. The first session has to return to idle, while the
    // microphone is open for the second.
    controller.micTapped(other);
    EXPECT_FALSE(session.model.conversation());
    EXPECT_EQ(session.model.mic(), MicState::idle);
    EXPECT_TRUE(controller.inConversation(other));
    EXPECT_EQ(other.model.mic(), MicState::listening);
    EXPECT_TRUE(capture.capturing);
}

TEST_F(VoiceControllerTest, CaptionTapSendsTheConversationsPhraseNow) {
    // The text the fake recogniser returns for the sound played below. This test lets the input
    // finish the phrase itself instead of calling utter().
    models.script->text = QStringLiteral("hello world");
    controller.micTapped(session);
    // Without a phrase there is nothing to send, so the tap changes nothing and the conversation
    // keeps listening.
    controller.captionTapped(session);  // nothing heard yet
    EXPECT_EQ(session.model.mic(), MicState::listening);
    for (int i = 0; i < 10; ++i) capture.play(0.1f);
    input.onPartial(QStringLiteral("hello world"));
    controller.captionTapped(session);
    EXPECT_EQ(session.model.mic(), MicState::transcribing);
    // The input reports the phrase 0.6 s after its end, so the text is typed only now.
    scheduler.advance(600ms);
    EXPECT_EQ(session.sent, QStringList{QStringLiteral("hello world")});
}

TEST_F(VoiceControllerTest, EchoOfTheReplyIsNotTyped) {
    controller.micTapped(session);
    controller.speakReply(QStringLiteral("The tests passed and the build is green."), session);
    // The guard is on from the moment the reply is handed over, before the voice reports its
    // start, so the first sounds of the reply are covered too.
    EXPECT_TRUE(input.echoGuard());
    speaker.setSpeaking(true);
    EXPECT_EQ(session.model.mic(), MicState::speaking);

    // More than 70 % of the heard words are in the reply: an echo.
    utter(1.0, QStringLiteral("tests passed build green"));
    EXPECT_TRUE(session.sent.isEmpty());
    // One word is never an echo.
    utter(1.0, QStringLiteral("green"));
    EXPECT_EQ(session.sent, QStringList{QStringLiteral("green")});
    session.finishSend(SendResult::sent);
    scheduler.advance(1600ms);
    EXPECT_EQ(session.model.mic(), MicState::speaking);  // back from transcribing while the reply goes on

    // The microphone shows listening at once, but the guard stays on for another 1.5 s.
    speaker.setSpeaking(false);
    EXPECT_EQ(session.model.mic(), MicState::listening);
    scheduler.advance(1499ms);
    EXPECT_TRUE(input.echoGuard());
    scheduler.advance(1ms);
    EXPECT_FALSE(input.echoGuard());
    // Within 3 s of the end still an echo; from 3 s on, not.
    utter(1.0, QStringLiteral("the tests passed"));
    EXPECT_EQ(session.sent.size(), 1);
    // 1.5 s have already passed since the reply ended, so this brings the total to exactly 3 s,
    // the first moment at which the same words count as the user's own.
    clock.advance(1500ms);
    utter(1.0, QStringLiteral("the tests passed"));
    EXPECT_EQ(session.sent.size(), 2);
}

TEST_F(VoiceControllerTest, RepliesAreNotReadOverAUserWhoSpeaks) {
    controller.pushStart(session);
    // The reply belongs to another session, yet it is not read: what counts is that the user is
    // speaking at all, not which widget is concerned.
    controller.speakReply(QStringLiteral("reply"), other);
    EXPECT_TRUE(speaker.spoken.isEmpty());
    controller.pushEnd();
    // Ends the push without typing anything, since 0.1 s is too short, so that the conversation
    // below starts from idle.
    utter(0.1, QString());

    controller.micTapped(session);
    // An open conversation alone does not hold back a reply, as the echo test shows; a phrase in
    // progress does.
    input.onSpeechStart();
    controller.speakReply(QStringLiteral("reply"), other);
    EXPECT_TRUE(speaker.spoken.isEmpty());
    controller.endConversation();

    // A widget that neither converses nor listens shows speaking, then idle.
    controller.speakReply(QStringLiteral("reply"), other);
    speaker.setSpeaking(true);
    EXPECT_EQ(other.model.mic(), MicState::speaking);
    // Stopping goes by session: a widget can silence only the reply that is read for it, so this
    // call leaves the voice running.
    controller.stopSpeaking(session);  // not the one spoken for
    EXPECT_TRUE(speaker.speaking());
    controller.stopSpeaking(other);
    EXPECT_EQ(other.model.mic(), MicState::idle);
}

TEST_F(VoiceControllerTest, CloudTranscriptFallsBackToTheRecogniser) {
    // The cloud provider transcribes while the recogniser also delivers its own words. The service
    // gets "de" for the setting "de-AT", and a German model is present, so the local words are fit
    // to be typed if the service fails.
    settings.sttProvider = "openai";
    settings.sttLanguage = "de-AT";
    models.locales = {QStringLiteral("en-US"), QStringLiteral("de-DE")};
    struct Case {
        std::optional<QString> cloud;  // none: the request fails
        QString heard;
        QString typed;                 // empty: nothing typed
    } cases[] = {
        {QStringLiteral("cloud words"), QStringLiteral("local words"), QStringLiteral("cloud words")},
        {std::nullopt, QStringLiteral("local words"), QStringLiteral("local words")},
        {std::nullopt, QString(), QString()},
    };
    // The cloud text wins when there is one, the local words follow when the request fails, and
    // with neither the failure itself is shown.
    for (const Case& c : cases) {
        FakeSession s;
        controller.pushStart(s);
        controller.pushEnd();
        utter(1.0, c.heard);
        EXPECT_EQ(s.model.mic(), MicState::transcribing);
        EXPECT_EQ(cloudKeys.last(), QStringLiteral("sk-test"));
        EXPECT_EQ(cloudLanguage, QStringLiteral("de"));
        if (c.cloud) {
            cloudDone(*c.cloud);
        } else {
            cloudDone(VoiceError{QStringLiteral("OpenAI request timed out")});
        }
        if (c.typed.isEmpty()) {
            EXPECT_TRUE(s.sent.isEmpty());
            EXPECT_EQ(s.model.captionText(), QStringLiteral("Recognition failed: OpenAI request timed out"));
            EXPECT_EQ(s.model.mic(), MicState::idle);
            // The error text is shown on screen, so the key that was used for the request must not
            // appear in it.
            EXPECT_FALSE(s.model.captionText().contains(QStringLiteral("sk-test")));
        } else {
            EXPECT_EQ(s.sent, QStringList{c.typed});
            s.finishSend(SendResult::sent);
        }
        // Longer than both caption times, 1.6 s and 3.5 s, so no caption timer is left for this
        // session when it is destroyed at the end of the turn.
        scheduler.advance(4s);
    }
}

TEST_F(VoiceControllerTest, ALanguageWithoutAModelIsNeverHeardAsEnglishWords) {
    // A German desktop, and pocketsphinx's English model only.
    preferred = QStringLiteral("de-DE");
    const QString unsupported = QStringLiteral(
        "On-device recognition has no model for Deutsch: choose a cloud provider under Speech Recognition in "
        "Pippet's settings");
    struct Case {
        QStringList models;
        const char* language;
        QString caption;  // empty: it listens
    } cases[] = {
        {{QStringLiteral("en-US")}, "", unsupported},
        {{QStringLiteral("en-US")}, "de-DE", unsupported},
        {{}, "", QStringLiteral("No recognition model installed: install the package pocketsphinx-en-us")},
        {{QStringLiteral("en-US")}, "en-GB", QString()},  // an English variant is the model's language
    };
    // An empty language setting means the desktop's language, German here. The first two rows are
    // therefore refused for the same reason, and an empty model list gets a message of its own,
    // naming the package to install.
    for (const Case& c : cases) {
        models.locales = c.models;
        settings.sttLanguage = c.language;
        FakeSession s;
        controller.pushStart(s);
        EXPECT_EQ(s.model.captionText(), c.caption) << c.language;
        // A refusal has to come before the microphone opens, not after the phrase has been
        // recorded.
        EXPECT_EQ(capture.capturing, c.caption.isEmpty()) << c.language;
        EXPECT_EQ(s.model.mic(), c.caption.isEmpty() ? MicState::recording : MicState::idle);
        controller.pushEnd();
        // In the refused rows no session is listening, so this phrase belongs to nobody and must
        // not be typed.
        utter(1.0, QStringLiteral("good tag"));
        EXPECT_EQ(s.sent.size(), c.caption.isEmpty() ? 1 : 0) << c.language;
        if (!s.sent.isEmpty()) s.finishSend(SendResult::sent);
        scheduler.advance(3500ms);
        EXPECT_FALSE(s.captionOn);

        // A conversation refused so ends at once.
        controller.micTapped(s);
        EXPECT_EQ(controller.conversation() == &s, c.caption.isEmpty());
        // Needed for the accepted row, where the conversation is still open and its session is
        // about to be destroyed.
        controller.endConversation();
    }

    // A cloud provider transcribes German; the English recogniser's words are neither shown live
    // nor typed when the service fails.
    models.locales = {QStringLiteral("en-US")};
    settings.sttLanguage = "";
    settings.sttProvider = "openai";
    controller.pushStart(session);
    // The missing German model is no reason to refuse here, because the cloud service does the
    // transcription.
    EXPECT_EQ(session.model.mic(), MicState::recording);
    input.onPartial(QStringLiteral("good tag"));
    EXPECT_EQ(session.model.captionText(), QString());
    controller.pushEnd();
    utter(1.0, QStringLiteral("good tag"));
    EXPECT_EQ(cloudLanguage, QStringLiteral("de"));
    cloudDone(VoiceError{QStringLiteral("OpenAI request timed out")});
    // With a German model the local words would be typed at this point. Here they come from an
    // English model, so the failure is shown instead.
    EXPECT_TRUE(session.sent.isEmpty());
    EXPECT_EQ(session.model.captionText(), QStringLiteral("Recognition failed: OpenAI request timed out"));
}

// A model that does not load ends the phrase as a failed recognition does: the reason shows for
// 3.5 s and the microphone is free; the next press, or click, loads the model again.
TEST_F(VoiceControllerTest, AModelThatFailsToLoadSaysSoAndTheNextPressLoadsItAgain) {
    const QString failed =
        QStringLiteral("Recognition failed: the on-device speech model could not be loaded");
    models.broken = true;
    controller.pushStart(session);
    EXPECT_TRUE(session.model.modelLoading());  // the caption says the model loads
    // Loading is a scheduled task, so it fails only now, while the key is still held and the
    // recording goes on.
    scheduler.runDue();
    EXPECT_FALSE(session.model.modelLoading());
    controller.pushEnd();
    // Nothing was heard, and normally an empty phrase is dropped silently. After a failed load the
    // reason has to be shown instead.
    utter(1.0, QString());
    EXPECT_EQ(session.model.captionText(), failed);
    EXPECT_EQ(session.model.captionKind(), CaptionKind::message);
    EXPECT_EQ(session.model.mic(), MicState::idle);
    EXPECT_EQ(controller.listening(), nullptr);
    scheduler.advance(3499ms);
    EXPECT_TRUE(session.captionOn);
    scheduler.advance(1ms);
    EXPECT_FALSE(session.captionOn);

    // A conversation cannot find where phrases end without the recogniser: it ends with the reason.
    controller.micTapped(session);
    // No phrase is in progress when the load fails, so the conversation ends right here and the
    // microphone closes.
    scheduler.runDue();
    EXPECT_FALSE(controller.conversation());
    EXPECT_FALSE(session.model.conversation());
    EXPECT_EQ(session.model.mic(), MicState::idle);
    EXPECT_EQ(session.model.captionText(), failed);
    EXPECT_FALSE(capture.capturing);
    scheduler.advance(3500ms);
    EXPECT_FALSE(session.captionOn);

    models.broken = false;
    models.script->text = QStringLiteral("hello world");
    controller.pushStart(session);
    scheduler.runDue();
    for (int i = 0; i < 10; ++i) capture.play(0.1f);
    controller.pushEnd();
    scheduler.advance(600ms);
    // One load for each start: the first press, the click and this press. A failed load is not
    // remembered, so the third attempt succeeds without a restart.
    EXPECT_EQ(models.loaded.size(), 3);
    EXPECT_EQ(session.sent, QStringList{QStringLiteral("hello world")});
}

// With a cloud service the recogniser only finds where a conversation's phrases end: the phrase
// being said when its model fails still reaches the service and is typed, then the conversation
// ends with the reason.
TEST_F(VoiceControllerTest, AConversationWithACloudServiceSendsThePhraseInProgressWhenTheModelFails) {
    settings.sttProvider = "openai";
    models.broken = true;
    controller.micTapped(session);
    // The service does the transcription, so the session can listen before the model is ready.
    EXPECT_FALSE(input.waitsForModel());
    for (int i = 0; i < 16; ++i) capture.play(0.0001f);  // a quiet room
    for (int i = 0; i < 16; ++i) capture.play(0.1f);     // speech
    // Recording has begun although the model has not loaded yet, so the start of speech was found
    // without the recogniser.
    EXPECT_EQ(session.model.mic(), MicState::recording);
    scheduler.runDue();  // the model's failure
    // The failure closes the phrase instead of the conversation, so the sound recorded so far goes
    // on to the service.
    EXPECT_EQ(session.model.mic(), MicState::transcribing);
    scheduler.advance(600ms);
    // Calling an empty std::function throws, so the test stops here if no request was made.
    ASSERT_TRUE(cloudDone);
    cloudDone(QStringLiteral("deploy the app"));
    EXPECT_EQ(session.sent, QStringList{QStringLiteral("deploy the app")});
    session.finishSend(SendResult::sent);
    EXPECT_FALSE(controller.conversation());
    EXPECT_EQ(session.model.mic(), MicState::idle);
    // The reason waits until the phrase has been sent. It then replaces the transcript in the
    // caption and gets the 3.5 s of a message.
    EXPECT_EQ(session.model.captionText(),
              QStringLiteral("Recognition failed: the on-device speech model could not be loaded"));
    EXPECT_TRUE(session.captionOn);
    scheduler.advance(3500ms);
    EXPECT_FALSE(session.captionOn);
}

TEST_F(VoiceControllerTest, ClosingOrLosingTheMicrophoneFreesTheNextPress) {
    controller.pushStart(session);
    // Closing the widget during a push drops it entirely: nothing waits for the key's release, and
    // the microphone closes at once.
    controller.widgetClosed(session);
    EXPECT_FALSE(controller.pushing());
    EXPECT_EQ(controller.listening(), nullptr);
    EXPECT_FALSE(capture.capturing);

    // The sound server goes away mid-phrase: what was heard is delivered, the microphone is idle.
    models.script->text = QStringLiteral("hello world");
    controller.pushStart(other);
    for (int i = 0; i < 10; ++i) capture.play(0.1f);
    // Losing the device acts like a release of the key, so the second of sound played before still
    // becomes a phrase and is typed after the usual 0.6 s.
    capture.lose();
    EXPECT_EQ(other.model.mic(), MicState::transcribing);
    scheduler.advance(600ms);
    EXPECT_EQ(other.sent, QStringList{QStringLiteral("hello world")});
    other.finishSend(SendResult::sent);
    EXPECT_EQ(other.model.mic(), MicState::idle);
    controller.pushEnd();  // the key's release after the loss changes nothing

    // Neither the loss nor the late release may leave anything behind that blocks this press.
    controller.pushStart(other);
    EXPECT_EQ(other.model.mic(), MicState::recording);
    EXPECT_TRUE(capture.capturing);
}

TEST_F(VoiceControllerTest, SessionGoneMidPhraseIsForgotten) {
    // On the heap, so that it can be destroyed between the release of the key and the arrival of
    // its phrase. The controller must notice this instead of calling into the destroyed session.
    auto* gone = new FakeSession;
    controller.pushStart(*gone);
    controller.pushEnd();
    delete gone;
    utter(1.0, QStringLiteral("hello world"));  // no crash, nothing to do
    EXPECT_EQ(controller.listening(), nullptr);
}

TEST(SpeechLocaleChoice, MatchesRegionThenLanguageThenSmallest) {
    struct Case {
        const char* preferred;
        QStringList supported;
        const char* chosen;
    } cases[] = {
        {"de-AT", {"de-DE", "de-AT"}, "de-AT"},
        {"de-CH", {"de-AT", "de-DE"}, "de-DE"},
        {"de-CH", {"de-LU", "de-AT"}, "de-AT"},
        {"fi-FI", {"en-US"}, "fi-FI"},
        {"en", {"en-US", "en-GB"}, "en-GB"},
        {"pt_BR", {"pt-PT", "pt-BR"}, "pt-BR"},
        {"sr-Latn-RS", {"sr-ME", "sr-RS"}, "sr-RS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeechLocale::choose(QString::fromUtf8(c.preferred), c.supported), QString::fromUtf8(c.chosen))
            << c.preferred;
}

TEST(SpeechLocaleChoice, PreferredComesFromTheLanguageVariables) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang, *expected;
    } cases[] = {
        {"de_AT:de", "fr_FR.UTF-8", "", "", "de-AT"},
        {"", "fr_FR.UTF-8", "it_IT", "", "fr-FR"},
        {"", "", "it_IT.UTF-8@euro", "es_ES", "it-IT"},
        {"", "", "", "pt_BR.UTF-8", "pt-BR"},
        {"", "", "", "C.UTF-8", "en-US"},
        {"", "", "", "", "en-US"},
        // A script is kept for the model choice; the desktop's language list would drop it.
        {"sr-Latn-RS:sr", "", "", "de_DE.UTF-8", "sr-Latn-RS"},
        {"sr@latin", "", "", "", "sr"},
        // The first locale variable set decides, even "C": no later one is looked at.
        {"", "C", "", "de_DE.UTF-8", "en-US"},
        {"", "", "POSIX", "de_DE.UTF-8", "en-US"},
        {"C:de", "", "", "it_IT", "it-IT"},
    };
    // The environment belongs to the whole process, so the values are saved and put back for the
    // tests that run later.
    const QByteArray saved[] = {qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    for (const Case& c : cases) {
        qputenv("LANGUAGE", c.language);
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", c.lcMessages);
        qputenv("LANG", c.lang);
        // A failed EXPECT lets the loop go on, so the restoring lines below are reached; an ASSERT
        // would return before them.
        EXPECT_EQ(SpeechLocale::preferred(), QString::fromUtf8(c.expected)) << c.language << c.lcAll << c.lang;
    }
    qputenv("LANGUAGE", saved[0]);
    qputenv("LC_ALL", saved[1]);
    qputenv("LC_MESSAGES", saved[2]);
    qputenv("LANG", saved[3]);
}

}  // namespace
}  // namespace pippet
