// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "common/VirtualClock.h"
#include "common/VirtualScheduler.h"
#include "platform/fake/FakeVoice.h"
#include "voice/VoiceInput.h"
#include "voice/WAV.h"

namespace pippet {
namespace {

using namespace std::chrono_literals;

struct Utterance {
    QByteArray wav;
    QString text;
};

class VoiceInputTest : public testing::Test {
protected:
    VoiceInputTest() : scheduler(clock), input(platform(), scheduler, VoiceInput::Threads::none) {
        input.onLevel = [this](float level) { levels.push_back(level); };
        input.onPartial = [this](const QString& text) { partials.append(text); };
        input.onUtterance = [this](const QByteArray& wav, const QString& text) { utterances.push_back({wav, text}); };
        input.onSpeechStart = [this] { ++speechStarts; };
        input.onFalseStart = [this] { ++falseStarts; };
        input.onLost = [this] { ++losses; };
    }
    VoiceInput::Platform platform() {
        return {&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }};
    }
    // `seconds` of buffers of one amplitude, the virtual clock moving with them.
    void play(float amplitude, double seconds) {
        const int buffers = static_cast<int>(seconds * 16000 / AudioCapture::bufferFrames + 0.5);
        for (int i = 0; i < buffers; ++i) {
            capture.play(amplitude);
            scheduler.advance(64ms);
        }
    }

    VirtualClock clock;
    VirtualScheduler scheduler;
    FakeAudioCapture capture;
    FakeSpeechModels models;
    VoiceInput input;
    std::vector<float> levels;
    QStringList partials;
    std::vector<Utterance> utterances;
    int speechStarts = 0, falseStarts = 0, losses = 0;
};

TEST_F(VoiceInputTest, PushPhraseIsReportedWithItsAudioAndTextAfterTheRecognisersLastWord) {
    models.script->text = QStringLiteral("run the tests");
    models.script->finalText = QStringLiteral("run the tests again");
    ASSERT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    EXPECT_TRUE(input.running());
    play(0.1f, 1.024);  // 16 buffers
    EXPECT_EQ(levels.size(), 16u);
    EXPECT_EQ(partials.value(0), QStringLiteral("run the tests"));

    input.finish();
    scheduler.advance(50ms);
    EXPECT_FALSE(input.running());
    EXPECT_FALSE(capture.capturing);
    EXPECT_TRUE(utterances.empty());  // 0.6 s after the end, not before
    scheduler.advance(550ms);
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_EQ(utterances[0].text, QStringLiteral("run the tests again"));
    EXPECT_EQ(utterances[0].wav.size(), WAV::headerSize + 16 * 1024 * 2);
    // A finish with nothing armed reports nothing.
    input.finish();
    scheduler.advance(1s);
    EXPECT_EQ(utterances.size(), 1u);
}

TEST_F(VoiceInputTest, ConversationCutsPhrasesAtPausesAndKeepsListening) {
    models.script->text = QStringLiteral("show me the code");
    ASSERT_FALSE(input.start(VoiceInput::Mode::conversation, QStringLiteral("en-US")));
    play(0.0001f, 1.0);  // a quiet room
    play(0.1f, 1.0);     // speech
    EXPECT_EQ(speechStarts, 1);
    play(0.0001f, 2.0);  // the pause
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_EQ(utterances[0].text, QStringLiteral("show me the code"));
    EXPECT_TRUE(input.running());
    // The next phrase was armed at once: speech is detected again.
    play(0.1f, 1.0);
    EXPECT_EQ(speechStarts, 2);
}

TEST_F(VoiceInputTest, ConversationDecodesSoundsButNotTheQuietBetweenThem) {
    models.script->text = QStringLiteral("hello world");
    ASSERT_FALSE(input.start(VoiceInput::Mode::conversation, QStringLiteral("en-US")));
    play(0.0001f, 5.0);  // a quiet room costs no decoding
    EXPECT_EQ(models.script->fed, 0u);
    play(0.1f, 0.512);  // a sound is heard with the 0.3 s of quiet before it
    EXPECT_EQ(models.script->fed, 4800u + 8 * 1024);
    play(0.0001f, 3.0);  // the pause ends the phrase, whose audio is whole
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_EQ(utterances[0].text, QStringLiteral("hello world"));
    EXPECT_GT(utterances[0].wav.size(), WAV::headerSize + (4800 + 8 * 1024) * 2);
    const std::size_t fed = models.script->fed;
    play(0.0001f, 3.0);  // quiet again: nothing more decoded
    EXPECT_EQ(models.script->fed, fed);
}

TEST_F(VoiceInputTest, WithoutARecognitionModelCaptureWorksAndPhrasesCarryNoText) {
    models.locales.clear();
    ASSERT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    play(0.1f, 0.5);
    EXPECT_FALSE(levels.empty());
    input.finish();
    scheduler.advance(1s);
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_TRUE(utterances[0].text.isEmpty());
    EXPECT_GT(utterances[0].wav.size(), WAV::headerSize);

    // In a conversation every sound is then a false start.
    ASSERT_FALSE(input.start(VoiceInput::Mode::conversation, QStringLiteral("en-US")));
    play(0.0001f, 1.0);
    play(0.1f, 0.5);
    play(0.0001f, 3.0);
    EXPECT_EQ(falseStarts, 1);
    EXPECT_EQ(utterances.size(), 1u);
}

TEST_F(VoiceInputTest, UnsupportedLocaleFallsBackToTheDefaultRecogniser) {
    models.locales = {QStringLiteral("fr-FR"), QStringLiteral("en-US")};
    ASSERT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("de-DE")));
    EXPECT_EQ(input.recognizerLocale(), QStringLiteral("en-US"));
    // The model stays loaded for the next start.
    input.stop();
    ASSERT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("de-DE")));
    EXPECT_EQ(models.loaded, QStringList{QStringLiteral("en-US")});
}

TEST_F(VoiceInputTest, AModelThatFailsToLoadSaysWhyAndIsLoadedAgainAtTheNextStart) {
    struct Load {
        QString locale;
        bool loaded;
        QString error;
    };
    std::vector<Load> loads;
    input.onRecognizerLoaded = [&](const QString& locale, bool loaded,
                                   const std::optional<VoiceError>& error) {
        loads.push_back({locale, loaded, error ? error->message : QString()});
    };
    models.script->text = QStringLiteral("hello world");
    models.broken = true;
    auto say = [&] {
        EXPECT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
        play(0.1f, 0.5);
        input.finish();
        scheduler.advance(1s);
    };
    say();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(loads[0].loaded);
    EXPECT_EQ(loads[0].error, QStringLiteral("the on-device speech model could not be loaded"));
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_TRUE(utterances[0].text.isEmpty());  // the phrase is still handed over, without words

    models.broken = false;
    say();
    EXPECT_EQ(models.loaded, QStringList({QStringLiteral("en-US"), QStringLiteral("en-US")}));
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(loads[1].loaded);
    EXPECT_TRUE(loads[1].error.isEmpty());
    ASSERT_EQ(utterances.size(), 2u);
    EXPECT_EQ(utterances[1].text, QStringLiteral("hello world"));
}

TEST_F(VoiceInputTest, StartFailures) {
    capture.format.reset();
    auto error = input.start(VoiceInput::Mode::push, QStringLiteral("en-US"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QStringLiteral("No microphone input"));
    capture.error = QStringLiteral("Access denied");
    error = input.start(VoiceInput::Mode::push, QStringLiteral("en-US"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QStringLiteral("Access denied"));
    EXPECT_FALSE(input.running());
    capture.format = AudioFormat{0, 1};  // a source without a rate
    EXPECT_TRUE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
}

TEST_F(VoiceInputTest, StopDropsThePhraseAndSendNowWaitsForText) {
    models.script->text = QStringLiteral("hello world");
    models.script->after = 1u << 30;  // nothing heard yet
    ASSERT_FALSE(input.start(VoiceInput::Mode::conversation, QStringLiteral("en-US")));
    play(0.1f, 0.5);
    input.sendNow();
    scheduler.advance(1s);
    EXPECT_TRUE(utterances.empty());

    models.script->after = 0;
    play(0.1f, 0.5);
    input.sendNow();
    scheduler.advance(600ms);
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_TRUE(input.running());  // conversation keeps listening

    play(0.1f, 0.5);
    input.stop();
    scheduler.advance(2s);
    EXPECT_EQ(utterances.size(), 1u);
    EXPECT_FALSE(capture.capturing);
}

TEST_F(VoiceInputTest, EchoGuardHidesPartialsAndLossIsReportedOnce) {
    models.script->text = QStringLiteral("the reply");
    ASSERT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    input.setEchoGuard(true);
    play(0.1f, 0.5);
    EXPECT_TRUE(partials.isEmpty());

    capture.lose();
    EXPECT_EQ(losses, 1);
    // A loss after stop belongs to no running capture.
    input.stop();
    capture.lose();
    EXPECT_EQ(losses, 1);
}

// A sound server that takes its time: start() waits until the test lets it answer (or gives up by
// itself after 10 s, so a caller that waits for it still ends). With a format, the answer can come
// with buffers already captured, as a running stream delivers them before the caller has heard
// that capture started.
class SlowCapture final : public AudioCapture {
public:
    Started start(Buffer onBuffer, Ended) override {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_wake.notify_all();
        m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_answer.has_value(); });
        m_waiting = false;
        const Started started = m_answer.value_or(Started{});
        m_answer.reset();
        if (started.format) {
            const std::vector<float> loud(bufferFrames, 0.1f);
            for (; m_buffers > 0; --m_buffers) onBuffer(loud.data(), bufferFrames, 1);
            m_delivered = true;
            m_wake.notify_all();
        }
        return started;
    }
    void stop() override {}

    // Waits until a start is waiting for its answer.
    bool waitForStart() {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_waiting; });
    }
    bool waiting() {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    void answer(Started started, int buffers = 0) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(started);
        m_buffers = buffers;
        m_delivered = false;
        m_wake.notify_all();
    }
    // Waits until an answer with a format has handed over its buffers.
    bool waitForDelivery() {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_delivered; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_waiting = false;
    bool m_delivered = false;
    int m_buffers = 0;
    std::optional<Started> m_answer;
};

// Runs the event loop until `done` holds, for at most 10 s.
template <typename Done>
bool processUntil(Done done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(VoiceInputOnQueues, StartReturnsWhileTheSoundServerIsStillAnswering) {
    VirtualClock clock;
    VirtualScheduler scheduler(clock);
    SlowCapture capture;
    FakeSpeechModels models;
    VoiceInput input({&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
                     scheduler, VoiceInput::Threads::queues);
    std::optional<VoiceError> failure;
    std::vector<Utterance> utterances;
    input.onFailed = [&](const VoiceError& error) { failure = error; };
    input.onUtterance = [&](const QByteArray& wav, const QString& text) {
        utterances.push_back({wav, text});
    };

    // The server never answers: start() has returned while it is still being waited for, and the
    // failure comes afterwards.
    EXPECT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    EXPECT_TRUE(input.running());
    ASSERT_TRUE(capture.waitForStart());
    capture.answer({std::nullopt, QString()});
    ASSERT_TRUE(processUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->message, QStringLiteral("No microphone input"));
    EXPECT_FALSE(input.running());

    // Released before the server answered, and nothing was captured: the press says why nothing
    // is typed, rather than ending in silence.
    failure.reset();
    EXPECT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    ASSERT_TRUE(capture.waitForStart());
    input.finish();
    capture.answer({AudioFormat{16000, 1}, QString()});
    ASSERT_TRUE(processUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->message,
              QStringLiteral("The microphone was not ready before you let go: nothing was heard"));
    EXPECT_TRUE(utterances.empty());
    EXPECT_FALSE(input.running());
}

// A busy main thread learns late that capture runs; what the microphone captured meanwhile is the
// start of the phrase, not lost, whether the key is still held or already let go by then.
TEST(VoiceInputOnQueues, AudioCapturedBeforeTheMainThreadHeardOfTheStartIsKept) {
    for (const bool releasedFirst : {false, true}) {
        SCOPED_TRACE(releasedFirst ? "released before the start was handled" : "held");
        VirtualClock clock;
        VirtualScheduler scheduler(clock);
        SlowCapture capture;
        FakeSpeechModels models;
        VoiceInput input({&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
                         scheduler, VoiceInput::Threads::queues);
        std::vector<Utterance> utterances;
        std::optional<VoiceError> failure;
        input.onUtterance = [&](const QByteArray& wav, const QString& text) { utterances.push_back({wav, text}); };
        input.onFailed = [&](const VoiceError& error) { failure = error; };

        EXPECT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
        ASSERT_TRUE(capture.waitForStart());
        if (releasedFirst) input.finish();
        // Ten buffers (0.64 s) arrive before this thread handles the start.
        capture.answer({AudioFormat{16000, 1}, QString()}, 10);
        ASSERT_TRUE(capture.waitForDelivery());
        if (!releasedFirst) {
            ASSERT_TRUE(processUntil([&] { return !input.starting(); }));
            input.finish();
        }
        ASSERT_TRUE(processUntil([&] {
            scheduler.advance(100ms);
            return !utterances.empty() || failure;
        }));
        ASSERT_FALSE(failure) << failure->message.toStdString();
        EXPECT_EQ(utterances[0].wav.size(), 44 + 10 * AudioCapture::bufferFrames * 2);
    }
}

// Models that load as slowly as the test wants, as on a machine busy compiling or from a hung
// file system: a load waits until finishLoading(), and gives up (loads nothing) only after a
// minute, so that a caller that waits for it still ends. A load may outlive the models.
class SlowModels final : public SpeechModels {
public:
    FakeSpeechModels models;

    ~SlowModels() override { finishLoading(); }
    QStringList supportedLocales() const override { return models.supportedLocales(); }
    Loader loader(const QString& locale) const override {
        return [state = m_state, load = models.loader(locale)]() -> std::unique_ptr<SpeechRecognizer> {
            std::unique_lock lock(state->mutex);
            ++state->waiting;
            state->wake.notify_all();
            const bool loaded =
                state->wake.wait_for(lock, std::chrono::minutes(1), [&] { return state->loaded; });
            --state->waiting;
            state->wake.notify_all();
            return loaded ? load() : nullptr;
        };
    }
    void finishLoading() {
        std::lock_guard lock(m_state->mutex);
        m_state->loaded = true;
        m_state->wake.notify_all();
    }
    // Loads under way.
    int waiting() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->waiting;
    }
    // Waits (for at most 10 s) until `count` loads are under way.
    bool waitForLoads(int count) const {
        std::unique_lock lock(m_state->mutex);
        return m_state->wake.wait_for(lock, std::chrono::seconds(10),
                                      [&] { return m_state->waiting == count; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool loaded = false;
        int waiting = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

TEST(VoiceInputOnQueues, APhraseWaitsForItsWordsHoweverLongTheModelTakesToLoad) {
    VirtualClock clock;
    VirtualScheduler scheduler(clock);
    FakeAudioCapture capture;
    SlowModels models;
    models.models.script->text = QStringLiteral("hello world");
    VoiceInput input({&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
                     scheduler, VoiceInput::Threads::queues);
    std::vector<Utterance> utterances;
    input.onUtterance = [&](const QByteArray& wav, const QString& text) { utterances.push_back({wav, text}); };

    EXPECT_FALSE(input.start(VoiceInput::Mode::push, QStringLiteral("en-US")));
    ASSERT_TRUE(processUntil([&] { return !input.starting(); }));
    for (int i = 0; i < 20; ++i) capture.play(0.1f);
    input.finish();
    scheduler.advance(VoiceInput::stopDelay);
    // The phrase has ended: its report waits on the scheduler, beside the limit of the load. A
    // minute of the model loading, and it is not given up without its words.
    ASSERT_TRUE(processUntil([&] { return scheduler.pendingCount() > 1; }));
    scheduler.advance(60s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(utterances.empty());
    models.finishLoading();
    ASSERT_TRUE(processUntil([&] {
        scheduler.runDue();
        return !utterances.empty();
    }));
    EXPECT_EQ(utterances[0].text.toStdString(), "hello world");
    EXPECT_EQ(utterances[0].wav.size(), 44 + 20 * AudioCapture::bufferFrames * 2);
}

// In a conversation, a phrase heard while the model still loads is not given up as a sound without
// words: it ends with its words once the recogniser has caught up.
TEST(VoiceInputOnQueues, AConversationKeepsAPhraseHeardWhileTheModelLoads) {
    VirtualClock clock;
    VirtualScheduler scheduler(clock);
    FakeAudioCapture capture;
    SlowModels models;
    models.models.script->text = QStringLiteral("hello world");
    VoiceInput input({&capture, &models, [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
                     scheduler, VoiceInput::Threads::queues);
    std::vector<Utterance> utterances;
    int falseStarts = 0;
    input.onUtterance = [&](const QByteArray& wav, const QString& text) { utterances.push_back({wav, text}); };
    input.onFalseStart = [&] { ++falseStarts; };
    std::atomic<int> levels = 0;
    input.onLevel = [&](float) { ++levels; };

    EXPECT_FALSE(input.start(VoiceInput::Mode::conversation, QStringLiteral("en-US")));
    ASSERT_TRUE(processUntil([&] { return !input.starting(); }));
    // A quiet room, speech, then four seconds of quiet: far past the false start of a sound
    // without words.
    int played = 0;
    auto play = [&](float amplitude, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 16000 / AudioCapture::bufferFrames + 0.5); ++i, ++played)
            capture.play(amplitude);
    };
    play(0.0005f, 1.0);
    play(0.3f, 1.0);
    play(0.0005f, 4.0);
    ASSERT_TRUE(processUntil([&] { return levels == played; }));
    EXPECT_EQ(falseStarts, 0);

    bool loaded = false;
    input.onRecognizerLoaded = [&](const QString&, bool, const std::optional<VoiceError>&) { loaded = true; };
    models.finishLoading();
    ASSERT_TRUE(processUntil([&] {
        scheduler.runDue();
        return loaded;
    }));
    // The words arrive; the quiet that follows ends the phrase with them.
    ASSERT_TRUE(processUntil([&] {
        capture.play(0.0005f);
        scheduler.advance(100ms);
        return !utterances.empty();
    }));
    EXPECT_EQ(falseStarts, 0);
    EXPECT_EQ(utterances[0].text.toStdString(), "hello world");
}

// A voice input on queues over models that load only when the test says so.
struct LoadingInput {
    LoadingInput() {
        models.models.script->text = QStringLiteral("hello world");
        input->onUtterance = [this](const QByteArray& wav, const QString& text) {
            utterances.push_back({wav, text});
        };
        input->onRecognizerLoaded = [this](const QString&, bool loaded,
                                           const std::optional<VoiceError>& error) {
            loads.push_back(loaded  ? QStringLiteral("loaded")
                            : error ? error->message
                                    : QStringLiteral("none"));
        };
    }
    // A push-to-talk phrase of 20 buffers, ended and stopped.
    void say() {
        EXPECT_FALSE(input->start(VoiceInput::Mode::push, QStringLiteral("en-US")));
        ASSERT_TRUE(processUntil([&] { return !input->starting(); }));
        for (int i = 0; i < 20; ++i) capture.play(0.1f);
        input->finish();
        scheduler.advance(VoiceInput::stopDelay);
        // The phrase has ended once its report waits on the scheduler.
        ASSERT_TRUE(processUntil([&] { return scheduler.pendingCount() > 1; }));
    }

    VirtualClock clock;
    VirtualScheduler scheduler{clock};
    FakeAudioCapture capture;
    SlowModels models;
    std::unique_ptr<VoiceInput> input = std::make_unique<VoiceInput>(
        VoiceInput::Platform{&capture, &models,
                             [](AudioFormat) { return std::make_unique<FakeAudioConverter>(); }},
        scheduler, VoiceInput::Threads::queues);
    std::vector<Utterance> utterances;
    QStringList loads;
};

// A model that never loads (a hung file system): the phrase waits far longer than any busy machine
// needs, then ends with the reason; the next start loads the model again.
TEST(VoiceInputOnQueues, AModelThatNeverLoadsEndsThePhrasePastTheLimitAndTheNextStartLoadsAgain) {
    LoadingInput world;
    world.say();
    ASSERT_TRUE(world.models.waitForLoads(1));
    world.scheduler.advance(VoiceInput::loadLimit - 1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(world.utterances.empty());
    EXPECT_TRUE(world.loads.isEmpty());
    world.scheduler.advance(1s);
    ASSERT_TRUE(processUntil([&] {
        world.scheduler.runDue();
        return !world.utterances.empty();
    }));
    EXPECT_EQ(world.loads, QStringList{QStringLiteral("the on-device speech model took too long to load")});
    EXPECT_TRUE(world.utterances[0].text.isEmpty());
    EXPECT_EQ(world.utterances[0].wav.size(), 44 + 20 * AudioCapture::bufferFrames * 2);

    // The next press loads again, on a thread of its own beside the one still blocked, and this
    // time the model comes.
    world.say();
    ASSERT_TRUE(world.models.waitForLoads(2));
    world.models.finishLoading();
    ASSERT_TRUE(processUntil([&] {
        world.scheduler.runDue();
        return world.loads.size() == 2;
    }));
    world.scheduler.advance(VoiceInput::reportDelay);
    ASSERT_TRUE(processUntil([&] { return world.utterances.size() == 2; }));
    EXPECT_EQ(world.utterances[1].text.toStdString(), "hello world");
    EXPECT_EQ(world.loads.last(), QStringLiteral("loaded"));
}

// Each load that never returns blocks a thread for good: past a few, a press waits for the newest
// again instead of blocking yet another.
TEST(VoiceInputOnQueues, LoadsThatNeverReturnDoNotPileUp) {
    LoadingInput world;
    for (int press = 1; press <= VoiceInput::hungLoadLimit + 2; ++press) {
        SCOPED_TRACE(press);
        world.say();
        world.scheduler.advance(VoiceInput::loadLimit);
        ASSERT_TRUE(processUntil([&] {
            world.scheduler.runDue();
            return world.utterances.size() == std::size_t(press);
        }));
        EXPECT_EQ(world.models.models.loaded.size(), std::min(press, VoiceInput::hungLoadLimit));
    }
    EXPECT_TRUE(world.models.waitForLoads(VoiceInput::hungLoadLimit));
}

// When a cloud service transcribes the phrase, the recogniser's words are only a stand-in: the
// phrase goes without them rather than wait for a model still loading.
TEST(VoiceInputOnQueues, APhraseTranscribedElsewhereDoesNotWaitForTheModel) {
    LoadingInput world;
    world.input->setWaitForModel(false);
    world.say();
    world.scheduler.advance(VoiceInput::reportDelay);
    ASSERT_TRUE(processUntil([&] { return !world.utterances.empty(); }));
    EXPECT_TRUE(world.utterances[0].text.isEmpty());
    EXPECT_TRUE(world.models.waitForLoads(1));
}

// Quitting while the model loads: the input goes at once, without waiting for the load, and the
// load that returns afterwards touches nothing of it.
TEST(VoiceInputOnQueues, QuittingNeverWaitsForAModelLoad) {
    LoadingInput world;
    world.say();
    ASSERT_TRUE(world.models.waitForLoads(1));
    world.input.reset();
    EXPECT_EQ(world.models.waiting(), 1) << "quitting waited for the load";
    world.models.finishLoading();
    ASSERT_TRUE(world.models.waitForLoads(0));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(world.utterances.empty());
    EXPECT_TRUE(world.loads.isEmpty());
}

}  // namespace
}  // namespace pippet
