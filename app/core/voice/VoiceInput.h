// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/Scheduler.h"
#include "platform/AudioCapture.h"
#include "platform/SpeechRecognizer.h"
#include "voice/PhraseDetector.h"
#include "voice/VoiceError.h"

namespace pippet {

class SerialQueue;

// Captures the microphone, reports its level, feeds the recogniser, keeps each phrase's audio as
// 16 kHz mono 16-bit samples, decides in conversation mode when the user has finished a phrase,
// and hands each finished phrase over as WAV bytes with its recognised text.
//
// Threads: start, stop, finish, sendNow and every callback run on the main thread; the phrase state
// lives on the serial queue "pippet.voice"; the recogniser decodes on its own queue. With
// `Threads::none` (tests) both queues run their work in place.
class VoiceInput : public QObject {
    Q_OBJECT

public:
    enum class Mode { push, conversation };
    enum class Threads { queues, none };

    // What the input runs on; the capture and the models outlive the input.
    struct Platform {
        AudioCapture* capture = nullptr;
        const SpeechModels* models = nullptr;
        std::function<std::unique_ptr<AudioConverter>(AudioFormat)> converter;
    };

    // The phrase's text as its recogniser last wrote it; one per phrase, main thread only, so a
    // late result of an ended phrase never lands on the next one.
    struct Transcript {
        QString text;
    };

    VoiceInput(Platform platform, Scheduler& scheduler, Threads threads = Threads::queues,
               QObject* parent = nullptr);
    ~VoiceInput() override;

    std::function<void(float)> onLevel = [](float) {};
    std::function<void(const QString&)> onPartial = [](const QString&) {};
    std::function<void()> onSpeechStart = [] {};
    std::function<void()> onFalseStart = [] {};
    std::function<void(const QByteArray&, const QString&)> onUtterance = [](const QByteArray&, const QString&) {};
    // A start began loading the recogniser's model: it takes seconds, and the phrases captured
    // meanwhile wait for it, until onRecognizerLoaded.
    std::function<void()> onRecognizerLoading = [] {};
    // The recogniser of `locale` has loaded, or there is none: no model for any locale (no error),
    // or one that failed to load or did not load within loadLimit (`error`, the reason). Phrases
    // then carry no text, and the next start loads the model again.
    std::function<void(const QString& locale, bool loaded, const std::optional<VoiceError>& error)>
        onRecognizerLoaded = [](const QString&, bool, const std::optional<VoiceError>&) {};
    // Capture ended by itself while running (sound server gone, source removed).
    std::function<void()> onLost = [] {};
    // Capture could not start after all; start() had returned at once, since a sound server may
    // take seconds to answer. The input is stopped.
    std::function<void(const VoiceError&)> onFailed = [](const VoiceError&) {};

    // Set while a reply is read: partial texts are not reported and speech is not detected.
    void setEchoGuard(bool on) { m_echoGuard = on; }
    bool echoGuard() const { return m_echoGuard; }
    void setSilenceSeconds(double seconds) { m_silenceSeconds = seconds; }
    double silenceSeconds() const { return m_silenceSeconds; }
    // Whether a finished phrase waits for a model still loading (the default). Off when another
    // service transcribes the phrase and the recogniser's words are only a stand-in.
    void setWaitForModel(bool wait) { m_waitForModel = wait; }
    bool waitsForModel() const { return m_waitForModel; }

    // Stops what runs, starts capturing and arms the first phrase. The error when it cannot start
    // ("No microphone input" when there is no microphone at all); with queues, capture starts on
    // a queue of its own and a failure there comes later, through onFailed.
    virtual std::optional<VoiceError> start(Mode mode, const QString& locale);
    // Stops capturing and drops the phrase in progress without reporting it.
    virtual void stop();
    // Ends the phrase in progress (it is reported 0.6 s later, or once the recogniser has caught up:
    // while its model loads, for up to loadLimit) and stops capturing 0.05 s later.
    virtual void finish();
    // Ends the phrase in progress now if it has text; conversation mode keeps listening.
    virtual void sendNow();
    virtual bool running() const { return m_running; }
    // Capture is starting on its queue and has not said yet whether it runs.
    bool starting() const { return m_starting; }
    Mode mode() const { return m_mode; }
    // The locale the recogniser was asked for at the last start, after falling back.
    const QString& recognizerLocale() const { return m_recognizerLocale; }

    // 16-bit mono samples wrapped as a WAV file.
    static QByteArray wav(const QByteArray& samples, int rate);

    // A finished phrase is reported this long after it ends, so the recogniser's last result lands.
    static constexpr Scheduler::Duration reportDelay{600};
    static constexpr Scheduler::Duration stopDelay{50};
    // How long phrases wait for a model to load: far beyond a load on a machine busy compiling
    // (9 s), short of for ever on a hung file system.
    static constexpr Scheduler::Duration loadLimit{120000};
    // Loads that never returned, each blocking a thread; past this many a start waits for the
    // newest again rather than begin another.
    static constexpr int hungLoadLimit = 3;

protected:
    // For test doubles of the controller's side: no platform at all.
    explicit VoiceInput(Scheduler& scheduler, QObject* parent = nullptr);

private:
    struct Recognition;
    struct Load;
    struct Loads;
    enum class Model { none, loading, loaded, failed };
    // How a wait for a model ended: loaded, no model to load, a load that failed, or gave up on.
    enum class LoadEnd { loaded, none, failed, late };

    void onAudio(std::function<void()> work);
    void onMain(std::function<void()> work);
    void stopCapture();
    // Loads the model of `locale` on a thread of its own; the recogniser's queue waits for it.
    void loadModel(const QString& locale);
    void runLoader(const std::shared_ptr<Load>& load, SpeechModels::Loader loader);
    // On the main thread: the wait `wait` for a model ended. It is told on the scheduler, never
    // inside start(), unless a load of another locale took its place.
    void modelSettled(quint64 wait, LoadEnd end);
    void reportModel(quint64 wait, LoadEnd end);
    // The outcome of a capture start, on the main thread: the first phrase is armed, or the error.
    std::optional<VoiceError> captureStarted(Mode mode, const AudioCapture::Started& started);
    // On the audio queue: every buffer of capture `capture`, and its part in the armed phrase.
    void process(quint64 capture, std::vector<float> samples, int frames, int channels);
    void take(const std::vector<float>& samples, int frames, float db);
    // Forgets the held buffers; those of `capture` are held from now on (0: none).
    void dropHeld(quint64 capture);
    // Arms the first phrase of capture `capture` with what it captured so far; with `release`, ends
    // it at once and tells whether anything had been captured.
    bool arm(quint64 capture, Mode mode, AudioFormat format, std::shared_ptr<AudioConverter> converter,
             bool release);
    // Whether the recogniser hears this buffer (see quietFed in the source).
    bool heard(float db, double seconds);
    void feed(const QByteArray& pcm);
    void beginUtterance();
    void endUtterance(bool restart);
    // On the recogniser's queue.
    void recognize(std::function<void(Recognition&)> work);
    void publish(quint64 phrase, const std::shared_ptr<Transcript>& transcript, const QString& text);

    Platform m_platform;
    Scheduler& m_scheduler;
    const bool m_queued;  // work for the main thread is posted, not run in place
    std::atomic<bool> m_echoGuard = false;
    std::atomic<double> m_silenceSeconds = 1.2;
    bool m_waitForModel = true;
    bool m_running = false;
    Mode m_mode = Mode::push;
    QString m_recognizerLocale;
    // Main thread: the model of m_modelLocale, its newest load and the newest wait for one.
    Model m_model = Model::none;
    QString m_modelLocale;
    std::shared_ptr<Loads> m_loads;
    std::shared_ptr<Load> m_load;
    quint64 m_wait = 0;
    quint64 m_generation = 0;                // main thread: which capture a start or loss report belongs to
    bool m_starting = false;                 // the capture queue is starting capture
    bool m_finishPending = false;            // finish() came while it was
    std::atomic<quint64> m_liveCapture = 0;  // the generation whose buffers count; 0: none
    std::vector<Scheduler::Handle> m_later;

    // Audio queue.
    struct Held {
        std::vector<float> samples;
        int frames = 0;
        float db = 0;
    };
    struct AudioSide {
        quint64 capture = 0;  // the capture whose buffers feed phrases; 0: none yet
        // Buffers of the newest capture that arrived before its first phrase was armed: the main
        // thread learns late that capture runs when it is busy, and they are the phrase's start.
        quint64 heldCapture = 0;
        std::vector<Held> held;
        std::size_t heldFrames = 0;
        Mode mode = Mode::push;
        AudioFormat format;
        std::shared_ptr<AudioConverter> converter;
        PhraseDetector phrase;
        std::shared_ptr<Transcript> transcript;
        quint64 phraseId = 0;
        QByteArray unheard;     // the quiet just before now, not fed to the recogniser
        double sinceSound = 0;  // s of quiet since the last sound
        // Samples handed to the recogniser, and those it has decoded: on a busy machine, or while
        // its model loads, it falls behind.
        quint64 fed = 0;
        quint64 decoded = 0;
    } m_audio;

    std::unique_ptr<Recognition> m_recognition;  // recogniser queue
    std::mutex m_queues;  // guards m_closing against the queues posting to each other at shutdown
    bool m_closing = false;
    std::unique_ptr<SerialQueue> m_recognizerQueue;
    std::unique_ptr<SerialQueue> m_audioQueue;
    std::unique_ptr<SerialQueue> m_captureQueue;  // starts and stops capture, which may wait on the server
};

}  // namespace pippet
