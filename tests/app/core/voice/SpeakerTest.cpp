// SPDX-License-Identifier: MIT
// The speaker reading replies with fake voices: the system voice, cloud chunks, stops and failures.
#include "voice/Speaker.h"
#include "voice/TestVoice.h"

#include "common/VirtualClock.h"
#include "platform/fake/FakeAudioOutput.h"
#include "platform/fake/FakeLanguageRecognizer.h"
#include "platform/fake/FakeSpeechSynthesizer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace pippet {
namespace {

using namespace std::chrono_literals;

// Cloud syntheses the test completes by hand.
struct CloudRequest {
    TTSProvider provider;
    QString chunk;
    // Held until deliver() or fail() calls it. It stays callable after a call or a cancel, so a
    // test can send a result that comes too late, or a second one.
    Speaker::SynthesisDone done;
    bool cancelled = false;
};

// Builds a Speaker on fake services and records what it reports. Each cloud synthesis waits in
// requests under its index until deliver() or fail() answers it, so a test decides the order of
// results and can look at the state in between. The speaker is declared after the fakes it is
// built on, so it is destroyed before them.
class SpeakerTest : public ::testing::Test {
protected:
    SpeakerTest() {
        // The joke voice has the highest quality here but is marked as a novelty, so a choice by
        // quality alone would take it for German text and fail the voice test below.
        synthesizer.installed = {
            {"en-us", "English (America)", "en-US", SystemVoice::standard, false},
            {"de", "German", "de", SystemVoice::standard, false},
            {"de-joke", "German joke", "de", SystemVoice::premium, true},
        };
        speaker = std::make_unique<Speaker>(Speaker::Services{
            .synthesizer = synthesizer,
            .audio = audio,
            .languages = recognizer,
            .clock = clock,
            .synthesize =
                [this](TTSProvider provider, const Settings&, const QString& chunk, QObject*, Speaker::SynthesisDone done) {
                    // Shared by the list and the cancel function returned below, so cancelling
                    // stays valid even after a test has cleared requests.
                    auto request = std::make_shared<CloudRequest>(CloudRequest{provider, chunk, std::move(done)});
                    requests.append(request);
                    // Cancelling only sets a flag; it neither calls nor drops done. A test can
                    // therefore still answer a cancelled request.
                    return [request] { request->cancelled = true; };
                },
            .locale = {QStringLiteral("en"), QStringLiteral("US")},
        });
        // Records each report in order, so comparing with {true, false} also shows that nothing
        // was reported twice or in between.
        speaker->onSpeaking = [this](bool speaking) { changes.append(speaking); };
        speaker->onError = [this](const QString& message) { errors.append(message); };
    }

    static Settings cloud(const char* provider = "openai") {
        Settings settings;
        settings.ttsProvider = provider;
        return settings;
    }
    // Completes the i-th cloud request with audio whose bytes name the chunk.
    void deliver(int index, const QByteArray& audioBytes = {}) {
        const auto& request = requests.at(index);
        // Without explicit bytes the audio is "MP3:" plus the chunk, so the file of a player tells
        // which chunk it plays. A test passes its own bytes to get audio that cannot be read.
        request->done(SynthesizedAudio{audioBytes.isEmpty() ? "MP3:" + request->chunk.toUtf8() : audioBytes, "mp3"});
    }
    // Goes through the same callback as deliver(), which takes either audio or a VoiceError.
    void fail(int index, const QString& message) { requests.at(index)->done(VoiceError{message}); }
    // Three chunks of the 900-character limit, "A...", "B...", "C...".
    static QString threeChunks() {
        QString text;
        // Each sentence is 598 letters plus ". ", 600 characters in all. Two of them make 1200,
        // over the limit of 900, so each becomes its own chunk. The whole is 1799 characters after
        // trimming, below the 3000 at which a reply is cut.
        for (char letter : {'A', 'B', 'C'}) text += QString(598, QLatin1Char(letter)) + QStringLiteral(". ");
        return text.trimmed();
    }

    VirtualClock clock;
    FakeSpeechSynthesizer synthesizer;
    FakeAudioOutput audio;
    FakeLanguageRecognizer recognizer;
    QList<std::shared_ptr<CloudRequest>> requests;
    std::unique_ptr<Speaker> speaker;
    QList<bool> changes;
    QStringList errors;
};

TEST_F(SpeakerTest, SystemVoiceReadsTheCleanedReplyUntilItEnds) {
    Settings settings;
    settings.ttsSpeed = 3.0;
    speaker->speak(QStringLiteral("**Done**: the tests pass."), settings);
    ASSERT_EQ(synthesizer.spoken.size(), 1);
    EXPECT_EQ(synthesizer.spoken[0].text, QStringLiteral("Done: the tests pass."));
    EXPECT_EQ(synthesizer.spoken[0].language, QStringLiteral("en"));
    EXPECT_EQ(synthesizer.spoken[0].voiceIdentifier, QStringLiteral("en-us"));
    EXPECT_DOUBLE_EQ(synthesizer.spoken[0].rate, 1.5);  // twice the default, held at the maximum
    EXPECT_EQ(speaker->spokenText(), QStringLiteral("Done: the tests pass."));
    EXPECT_TRUE(speaker->speaking());
    EXPECT_EQ(changes, (QList<bool>{true}));

    // Time moves between start and end, so that stoppedAt() can only match if it was taken when
    // the reading ended.
    clock.advance(5s);
    synthesizer.finish();
    EXPECT_FALSE(speaker->speaking());
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_EQ(speaker->stoppedAt(), clock.now());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SpeakerTest, ChosenVoiceOfAnotherLanguageGivesWayToTheBestVoiceOfTheText) {
    Settings settings;
    settings.ttsVoice = "en-us";
    // The recogniser takes this text for German, so the chosen English voice does not fit and the
    // installed "de" voice is used. The next text is English, and the same setting applies again.
    speaker->speak(QStringLiteral("Die Tests laufen und sind grün."), settings);
    speaker->speak(QStringLiteral("All of the tests pass."), settings);
    ASSERT_EQ(synthesizer.spoken.size(), 2);
    EXPECT_EQ(synthesizer.spoken[0].language, QStringLiteral("de"));
    EXPECT_EQ(synthesizer.spoken[0].voiceIdentifier, QStringLiteral("de"));  // never the novelty voice
    EXPECT_EQ(synthesizer.spoken[1].voiceIdentifier, QStringLiteral("en-us"));
}

// The clean-up removes a fenced block, which leaves nothing to read here. Both the system and the
// cloud path must return before they report anything: changes stays empty, without even a true
// followed by a false.
TEST_F(SpeakerTest, NothingSpeakableReportsNothing) {
    speaker->speak(QStringLiteral("```\nls -la\n```"), Settings());
    speaker->speak(QStringLiteral("```\nls -la\n```"), cloud());
    EXPECT_TRUE(synthesizer.spoken.isEmpty());
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(speaker->speaking());
}

// The fake synthesizer holds back its cancel reports until deliverCancels(), so they arrive when
// another reading has already begun. The speaker has to tell which utterance a report belongs to;
// otherwise the old cancel would end the new reading.
TEST_F(SpeakerTest, LateCancelOfAStoppedUtteranceDoesNotEndTheNextReading) {
    speaker->speak(QStringLiteral("the first reply"), Settings());
    speaker->speak(QStringLiteral("the second reply"), cloud());  // stops the first
    synthesizer.deliverCancels();
    EXPECT_TRUE(speaker->speaking());
    EXPECT_EQ(changes, (QList<bool>{true, false, true}));

    speaker->speak(QStringLiteral("the third reply"), Settings());
    // Now both readings use the same synthesizer, so the kind of voice cannot tell the late cancel
    // from the current utterance.
    speaker->speak(QStringLiteral("the fourth reply"), Settings());
    synthesizer.deliverCancels();  // the third's cancel arrives while the fourth is read
    EXPECT_TRUE(speaker->speaking());
    synthesizer.finish();
    EXPECT_FALSE(speaker->speaking());
}

TEST_F(SpeakerTest, CloudChunksPlayInTurnWithTheNextOnePrefetched) {
    speaker->speak(threeChunks(), cloud());
    ASSERT_EQ(requests.size(), 1);  // nothing prefetched before the first chunk's audio
    EXPECT_EQ(requests[0]->provider, TTSProvider::openai);
    EXPECT_TRUE(requests[0]->chunk.startsWith(u'A'));
    // The first audio does two things: it starts playing and it triggers the request for the
    // second chunk.
    deliver(0);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[1]->chunk.startsWith(u'B'));
    ASSERT_EQ(audio.played.size(), 1);
    EXPECT_TRUE(audio.played[0]->playing);

    deliver(1);  // ready before the first chunk ends: waits for it
    EXPECT_EQ(audio.played.size(), 1);
    // The end of A starts B, whose audio was already waiting, and the start of B requests C. At
    // most one chunk is fetched ahead.
    audio.last->finish();
    ASSERT_EQ(audio.played.size(), 2);
    EXPECT_TRUE(audio.played[1]->file.startsWith("MP3:B"));
    ASSERT_EQ(requests.size(), 3);

    audio.last->finish();  // the third chunk is not ready yet: nothing plays meanwhile
    EXPECT_EQ(audio.played.size(), 2);
    EXPECT_TRUE(speaker->speaking());
    // The speaker is already waiting for this chunk, so it plays on arrival instead of waiting for
    // a player to finish.
    deliver(2);
    audio.last->finish();
    EXPECT_EQ(audio.played.size(), 3);
    EXPECT_FALSE(speaker->speaking());
    // The gap before the third chunk was not reported: a reading counts as one stretch of speaking
    // from its first chunk to its last.
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(synthesizer.spoken.isEmpty());
}

TEST_F(SpeakerTest, StopWhileTheFirstChunkIsSynthesisedIsSilent) {
    speaker->speak(threeChunks(), cloud());
    speaker->stop();
    EXPECT_TRUE(requests[0]->cancelled);
    deliver(0);  // arrives anyway, too late
    // The same request now reports a failure as well. If a stopped reading still took it, the
    // error would be shown and the system voice would start reading after the user had asked for
    // silence.
    fail(0, QStringLiteral("Operation canceled"));
    EXPECT_TRUE(audio.played.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(synthesizer.spoken.isEmpty());
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST_F(SpeakerTest, StopWhilePlayingSilencesThePlayerAndCancelsThePrefetch) {
    speaker->speak(threeChunks(), cloud());
    // After this, A is playing and B is being fetched as request 1, so the stop has two things to
    // end.
    deliver(0);
    speaker->stop();
    EXPECT_TRUE(audio.played[0]->stopped);
    EXPECT_TRUE(requests[1]->cancelled);
    // Runs pending events before alive is checked, so a player whose release waits for the event
    // loop is gone by then.
    QCoreApplication::processEvents();
    EXPECT_FALSE(audio.played[0]->alive);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// A failure of a prefetched chunk is kept until its turn comes, so A plays to its end undisturbed.
// Then the message is reported once and the remaining chunks, B and C, go to the system voice as a
// single utterance.
TEST_F(SpeakerTest, FailedSecondChunkIsReadWithTheRestByTheSystemVoice) {
    speaker->speak(threeChunks(), cloud("elevenlabs"));
    deliver(0);
    fail(1, QStringLiteral("ElevenLabs error 401: invalid key"));
    EXPECT_TRUE(errors.isEmpty());  // known only once the second chunk is due
    audio.last->finish();
    EXPECT_EQ(errors, QStringList{QStringLiteral("ElevenLabs error 401: invalid key")});
    ASSERT_EQ(synthesizer.spoken.size(), 1);
    EXPECT_TRUE(synthesizer.spoken[0].text.startsWith(u'B'));
    EXPECT_TRUE(synthesizer.spoken[0].text.endsWith(QStringLiteral("C.")));
    EXPECT_EQ(requests.size(), 2);  // the third chunk never went to the cloud
    EXPECT_TRUE(speaker->speaking());
    synthesizer.finish();
    EXPECT_FALSE(speaker->speaking());
    // The change from cloud to system voice happens within one reading, so no false is reported
    // between them.
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// Covers audio refused before it plays and a player that ends with an error. Either way the
// message is reported and the system voice reads the whole chunk from its start.
TEST_F(SpeakerTest, AudioThatCannotBePlayedFallsBackToTheSystemVoice) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        QString message;
    } const cases[] = {
        {"unreadable bytes", [this] { deliver(0, "BAD bytes"); },
         QStringLiteral("The audio could not be read.")},
        {"no sound output", [this] {
             // Playback has to begin first; finish() with a message then ends it as a failure,
             // while finish() without one is a normal end.
             deliver(0);
             audio.last->finish(QStringLiteral("No sound output: the audio server is not running."));
         },
         QStringLiteral("No sound output: the audio server is not running.")},
    };
    for (const auto& each : cases) {
        // The cases share one fixture, so its records are emptied for each turn. Clearing requests
        // at the end matters too: breakIt always answers request 0, which must be the one just
        // made.
        errors.clear();
        synthesizer.spoken.clear();
        speaker->speak(QStringLiteral("Short reply."), cloud());
        each.breakIt();
        EXPECT_EQ(errors, QStringList{each.message}) << each.name;
        ASSERT_EQ(synthesizer.spoken.size(), 1) << each.name;
        EXPECT_EQ(synthesizer.spoken[0].text, QStringLiteral("Short reply.")) << each.name;
        synthesizer.finish();
        EXPECT_FALSE(speaker->speaking()) << each.name;
        requests.clear();
    }
}

TEST_F(SpeakerTest, WithoutASystemVoiceTheFailureIsReportedOnceAndReadingEnds) {
    synthesizer.failure = QStringLiteral("No system voice: speech-dispatcher is not running.");
    speaker->speak(QStringLiteral("A reply."), Settings());
    EXPECT_EQ(errors, QStringList{synthesizer.failure});
    EXPECT_FALSE(speaker->speaking());
    // The start is reported before the voice turns out to be missing, so the failure has to report
    // the end as well, or listeners would believe that reading goes on.
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // A cloud failure then a missing system voice: the cloud's message alone, and silence.
    errors.clear();
    speaker->speak(QStringLiteral("A reply."), cloud());
    // The synthesizer's failure is still set, so the fallback fails too. Only the first cause is
    // reported; a second message would hide it.
    fail(0, QStringLiteral("OpenAI error 500"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("OpenAI error 500")});
    EXPECT_FALSE(speaker->speaking());
}

TEST_F(SpeakerTest, UnknownProviderMeansTheSystemVoice) {
    speaker->speak(QStringLiteral("A reply."), cloud("no-such-service"));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(synthesizer.spoken.size(), 1);
}

}  // namespace
}  // namespace pippet

namespace pippet {
namespace {

TEST(TestVoiceTest, ACloudVoiceWithoutAKeyIsHeardAsTheSystemVoiceWithoutAMessageAndLeavesRepliesAlone) {
    VirtualClock clock;
    FakeAudioOutput audio;
    FakeLanguageRecognizer recognizer;
    FakeSpeechSynthesizer replyVoice, testVoiceSynthesizer;
    // Answers inside the call, before the caller has received the cancel function. The speaker
    // must therefore cope with a result that arrives while it is still starting the request.
    auto noKey = [](TTSProvider, const Settings&, const QString&, QObject*, Speaker::SynthesisDone done) {
        done(VoiceError{QStringLiteral("OpenAI: no API key.")});
        return std::function<void()>([] {});
    };
    // The two speakers share audio, recogniser and clock but have separate synthesizers, so the
    // test can tell which of them a sentence went to and whether the reply was interrupted.
    Speaker replies({.synthesizer = replyVoice, .audio = audio, .languages = recognizer, .clock = clock});
    TestVoice test({.synthesizer = testVoiceSynthesizer, .audio = audio, .languages = recognizer, .clock = clock,
                    .synthesize = noKey});
    // The reply is already being read when the test voice starts; the checks at the end show that
    // it still is.
    replies.speak(QStringLiteral("The reply being read."), Settings());

    Settings openAI;
    openAI.ttsProvider = "openai";
    test.speak(QStringLiteral("Hi! This is how I will read Claude's replies."), openAI);
    ASSERT_EQ(testVoiceSynthesizer.spoken.size(), 1);
    EXPECT_EQ(testVoiceSynthesizer.spoken[0].text, QStringLiteral("Hi! This is how I will read Claude's replies."));
    EXPECT_TRUE(audio.played.isEmpty());
    EXPECT_TRUE(replies.speaking());
    EXPECT_TRUE(replyVoice.speakingNow);
}

}  // namespace
}  // namespace pippet
