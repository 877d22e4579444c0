// SPDX-License-Identifier: MIT
#include "voice/VoiceInput.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <utility>

#include "common/SerialQueue.h"
#include "i18n/L.h"
#include "voice/WAV.h"

namespace pippet {

namespace {

// How much new audio the recogniser takes before it is asked for its text again: often enough for
// live captions, rare enough to keep decoding cheap.
constexpr std::size_t hypothesisEvery = 2400;  // 0.15 s at 16 kHz
// In a conversation the recogniser only hears sound, so a quiet room costs no decoding: quiet is
// still fed this long after a sound, and this much of the quiet before a sound is fed with it, so
// the recogniser hears a word's onset and a pause between words.
constexpr double quietFed = 0.8;               // s
constexpr qsizetype onsetKept = 16000 * 2 * 3 / 10;  // 0.3 s of 16-bit samples
// Buffers held until the first phrase is armed: bounded, at 30 s of 48 kHz frames.
constexpr std::size_t heldLimit = 48000 * 30;

}  // namespace

struct VoiceInput::Recognition {
    std::unique_ptr<SpeechRecognizer> recognizer;
    quint64 phrase = 0;  // the open phrase; 0: none
    std::shared_ptr<Transcript> transcript;
    std::size_t sinceHypothesis = 0;
    QString lastText;
};

// Loads of recognition models, shared with the threads that run them: a load blocked for good in a
// model's open() outlives the input, so it holds nothing of the input's. All fields under `mutex`.
struct VoiceInput::Loads {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;  // the input goes: every wait ends
    int running = 0;       // loads that have not returned
};

// One load of a model.
struct VoiceInput::Load {
    QString locale;
    bool finished = false;
    std::unique_ptr<SpeechRecognizer> recognizer;  // until the recogniser's queue takes it
    quint64 givenUp = 0;                           // the waits up to this one gave up on it
};

VoiceInput::VoiceInput(Platform platform, Scheduler& scheduler, Threads threads, QObject* parent)
    : QObject(parent),
      m_platform(std::move(platform)),
      m_scheduler(scheduler),
      m_queued(threads == Threads::queues),
      m_loads(std::make_shared<Loads>()),
      m_recognition(std::make_unique<Recognition>()) {
    if (m_queued) {
        m_recognizerQueue = std::make_unique<SerialQueue>(QStringLiteral("pippet.recognizer"),
                                                          SerialQueue::Quality::UserInitiated);
        m_audioQueue =
            std::make_unique<SerialQueue>(QStringLiteral("pippet.voice"), SerialQueue::Quality::UserInitiated);
        m_captureQueue = std::make_unique<SerialQueue>(QStringLiteral("pippet.capture"),
                                                       SerialQueue::Quality::UserInitiated);
    }
}

VoiceInput::VoiceInput(Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      m_scheduler(scheduler),
      m_queued(false),
      m_loads(std::make_shared<Loads>()),
      m_recognition(std::make_unique<Recognition>()) {}

VoiceInput::~VoiceInput() {
    // A start or stop under way finishes first.
    m_captureQueue.reset();
    if (m_platform.capture) m_platform.capture->stop();
    {
        std::lock_guard lock(m_queues);
        m_closing = true;
    }
    // A model that never loads holds up no one: the recogniser's queue stops waiting for it, and
    // its load runs on by itself.
    {
        std::lock_guard lock(m_loads->mutex);
        m_loads->closing = true;
    }
    m_loads->changed.notify_all();
    // Each queue finishes what it holds; nothing new reaches either from now on. What they still
    // post to this thread is dropped with this object.
    m_audioQueue.reset();
    m_recognizerQueue.reset();
}

void VoiceInput::onAudio(std::function<void()> work) {
    std::unique_lock lock(m_queues);
    if (m_closing) return;
    if (m_audioQueue) {
        m_audioQueue->async(std::move(work));
        return;
    }
    lock.unlock();
    work();
}

void VoiceInput::recognize(std::function<void(Recognition&)> work) {
    std::unique_lock lock(m_queues);
    if (m_closing) return;
    auto task = [this, work = std::move(work)] { work(*m_recognition); };
    if (m_recognizerQueue) {
        m_recognizerQueue->async(std::move(task));
        return;
    }
    lock.unlock();
    task();
}

void VoiceInput::onMain(std::function<void()> work) {
    // Decided once: the queues are being torn down while their last tasks still post here.
    if (m_queued) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    } else {
        work();
    }
}

std::optional<VoiceError> VoiceInput::start(Mode mode, const QString& locale) {
    stop();
    m_mode = mode;
    if (!m_platform.capture) return VoiceError{L(QStringLiteral("No microphone input"))};

    // The recogniser of the locale, else of the default locale; loading it is slow, so it happens
    // while capture already runs, and it is kept for the next start. One that failed is tried again.
    const QStringList supported = m_platform.models ? m_platform.models->supportedLocales() : QStringList();
    m_recognizerLocale = locale;
    if (!supported.contains(locale, Qt::CaseInsensitive)) {
        const auto fallback = std::find_if(supported.begin(), supported.end(), [](const QString& candidate) {
            return candidate.compare(QLatin1String("en-US"), Qt::CaseInsensitive) == 0;
        });
        m_recognizerLocale = fallback != supported.end() ? *fallback : supported.value(0);
    }
    if (m_model == Model::none || m_model == Model::failed || m_modelLocale != m_recognizerLocale)
        loadModel(m_recognizerLocale);

    const quint64 generation = ++m_generation;
    m_liveCapture = generation;
    AudioCapture::Buffer buffer = [this, generation](const float* samples, int frames, int channels) {
        if (m_liveCapture != generation) return;
        std::vector<float> copy(samples, samples + static_cast<std::size_t>(frames) * channels);
        onAudio([this, generation, copy = std::move(copy), frames, channels]() mutable {
            process(generation, std::move(copy), frames, channels);
        });
    };
    AudioCapture::Ended ended = [this, generation] {
        onMain([this, generation] {
            if (generation != m_generation || !m_running) return;
            onLost();
        });
    };
    m_running = true;
    AudioCapture* capture = m_platform.capture;
    auto startCapture = [capture, buffer = std::move(buffer), ended = std::move(ended)] {
        AudioCapture::Started started = capture->start(buffer, ended);
        if (!started.format || started.format->sampleRate <= 0) capture->stop();
        return started;
    };
    if (!m_captureQueue) return captureStarted(mode, startCapture());

    // A sound server that accepts the connection and then does not answer holds up only this queue.
    m_starting = true;
    m_finishPending = false;
    QPointer<VoiceInput> self(this);
    m_captureQueue->async(std::move(startCapture), [self, generation, mode](AudioCapture::Started started) {
        if (!self || generation != self->m_generation) return;
        self->m_starting = false;
        if (const auto error = self->captureStarted(mode, started)) self->onFailed(*error);
    });
    return std::nullopt;
}

void VoiceInput::loadModel(const QString& locale) {
    m_modelLocale = locale;
    const quint64 wait = ++m_wait;
    if (locale.isEmpty() || !m_platform.models) {
        // No model for any locale: phrases carry no text, and nothing is loaded.
        m_model = Model::loaded;
        recognize([this, wait](Recognition& r) {
            r.recognizer.reset();
            r.phrase = 0;
            onMain([this, wait] { modelSettled(wait, LoadEnd::none); });
        });
        return;
    }
    m_model = Model::loading;
    std::shared_ptr<Load> load;
    {
        std::lock_guard lock(m_loads->mutex);
        // A model that loaded after its waits gave up is taken now; and past hungLoadLimit loads
        // that never returned, the newest is waited for again rather than another thread blocked.
        if (m_load && m_load->locale == locale &&
            (m_load->finished ? m_load->recognizer != nullptr : m_loads->running >= hungLoadLimit))
            load = m_load;
    }
    if (!load) {
        load = std::make_shared<Load>();
        load->locale = locale;
        m_load = load;
        runLoader(load, m_platform.models->loader(locale));
    }
    onRecognizerLoading();
    // The recogniser's queue waits, so what is fed meanwhile is decoded once the model is there.
    recognize([this, loads = m_loads, load, wait](Recognition& r) {
        r.recognizer.reset();
        r.phrase = 0;
        std::unique_lock lock(loads->mutex);
        loads->changed.wait(lock, [&] { return load->finished || loads->closing || load->givenUp >= wait; });
        if (loads->closing) return;
        const bool finished = load->finished;
        r.recognizer = std::move(load->recognizer);
        lock.unlock();
        const LoadEnd end = r.recognizer ? LoadEnd::loaded : finished ? LoadEnd::failed : LoadEnd::late;
        onMain([this, wait, end] { modelSettled(wait, end); });
    });
    m_later.push_back(m_scheduler.after(loadLimit, [loads = m_loads, load, wait] {
        {
            std::lock_guard lock(loads->mutex);
            load->givenUp = std::max(load->givenUp, wait);
        }
        loads->changed.notify_all();
    }));
}

void VoiceInput::runLoader(const std::shared_ptr<Load>& load, SpeechModels::Loader loader) {
    if (!m_queued) {
        auto recognizer = loader();
        std::lock_guard lock(m_loads->mutex);
        load->finished = true;
        load->recognizer = std::move(recognizer);
        return;
    }
    {
        std::lock_guard lock(m_loads->mutex);
        ++m_loads->running;
    }
    // Never joined: a load blocked for good in a model's open() must not hold up quitting.
    std::thread([loads = m_loads, load, loader = std::move(loader)] {
        auto recognizer = loader();
        {
            std::lock_guard lock(loads->mutex);
            load->finished = true;
            load->recognizer = std::move(recognizer);
            --loads->running;
        }
        loads->changed.notify_all();
    }).detach();
}

void VoiceInput::modelSettled(quint64 wait, LoadEnd end) {
    // Never inside start(): its caller may answer with stop().
    m_later.push_back(
        m_scheduler.after(Scheduler::Duration::zero(), [this, wait, end] { reportModel(wait, end); }));
}

void VoiceInput::reportModel(quint64 wait, LoadEnd end) {
    if (wait != m_wait) return;  // a load of another locale took its place
    m_model = end == LoadEnd::failed || end == LoadEnd::late ? Model::failed : Model::loaded;
    std::optional<VoiceError> error;
    if (end == LoadEnd::failed)
        error = VoiceError{L(QStringLiteral("the on-device speech model could not be loaded"))};
    if (end == LoadEnd::late)
        error = VoiceError{L(QStringLiteral("the on-device speech model took too long to load"))};
    onRecognizerLoaded(m_modelLocale, end == LoadEnd::loaded, error);
}

std::optional<VoiceError> VoiceInput::captureStarted(Mode mode, const AudioCapture::Started& started) {
    if (!started.format || started.format->sampleRate <= 0) {
        m_running = false;
        m_liveCapture = 0;
        ++m_generation;
        if (started.error.isEmpty()) return VoiceError{L(QStringLiteral("No microphone input"))};
        return VoiceError{started.error};
    }
    std::unique_ptr<AudioConverter> converter = m_platform.converter ? m_platform.converter(*started.format) : nullptr;
    const bool released = std::exchange(m_finishPending, false);
    const quint64 capture = m_generation;
    if (released) {
        // Released before this thread learnt that capture runs: what was captured by then is the
        // phrase. No further buffer counts once capture is stopped below.
        stopCapture();
    }
    const quint64 after = m_generation;
    QPointer<VoiceInput> self(this);
    onAudio([this, self, capture, after, released, mode, format = *started.format,
             converter = std::shared_ptr<AudioConverter>(std::move(converter))]() mutable {
        if (arm(capture, mode, format, std::move(converter), released) || !released) return;
        // The key was let go before the microphone heard anything: say so rather than nothing.
        onMain([self, after] {
            if (!self || self->m_generation != after || self->m_running) return;
            self->onFailed(VoiceError{L(QStringLiteral("The microphone was not ready before you let go: "
                                                       "nothing was heard"))});
        });
    });
    return std::nullopt;
}

bool VoiceInput::arm(quint64 capture, Mode mode, AudioFormat format, std::shared_ptr<AudioConverter> converter,
                     bool release) {
    m_audio.capture = capture;
    m_audio.mode = mode;
    m_audio.format = format;
    m_audio.converter = std::move(converter);
    m_audio.phrase.resetFloor();
    beginUtterance();
    std::vector<Held> held;
    if (m_audio.heldCapture == capture) held = std::move(m_audio.held);
    dropHeld(0);
    for (const Held& buffer : held) take(buffer.samples, buffer.frames, buffer.db);
    if (!release) return true;
    if (held.empty()) {
        m_audio.phrase.disarm();
        m_audio.transcript.reset();
        return false;
    }
    if (m_audio.phrase.armed()) endUtterance(false);
    return true;
}

void VoiceInput::stopCapture() {
    if (!m_running) return;
    m_running = false;
    m_starting = false;
    m_finishPending = false;
    ++m_generation;
    m_liveCapture = 0;
    if (!m_platform.capture) return;
    if (m_captureQueue) {
        m_captureQueue->async([capture = m_platform.capture] { capture->stop(); });
    } else {
        m_platform.capture->stop();
    }
}

void VoiceInput::stop() {
    stopCapture();
    onAudio([this] {
        m_audio.capture = 0;
        dropHeld(0);
        m_audio.phrase.disarm();
        m_audio.transcript.reset();
        recognize([](Recognition& r) {
            if (r.phrase && r.recognizer) r.recognizer->endPhrase();
            r.phrase = 0;
        });
    });
}

void VoiceInput::finish() {
    if (m_starting) {
        // Nothing has been heard yet: the phrase ends once capture has started, or failed.
        m_finishPending = true;
        return;
    }
    onAudio([this] {
        if (m_audio.phrase.armed()) endUtterance(false);
    });
    QPointer<VoiceInput> self(this);
    m_later.push_back(m_scheduler.after(stopDelay, [self] {
        if (self) self->stopCapture();
    }));
}

void VoiceInput::sendNow() {
    onAudio([this] {
        if (m_audio.phrase.armed() && !m_audio.phrase.lastText().isEmpty())
            endUtterance(m_audio.mode == Mode::conversation);
    });
}

void VoiceInput::process(quint64 capture, std::vector<float> samples, int frames, int channels) {
    const float db = PhraseDetector::decibels(samples.data(), frames, channels);
    onMain([this, level = PhraseDetector::level(db)] { onLevel(level); });
    if (capture == m_audio.capture) {
        take(samples, frames, db);
        return;
    }
    if (m_audio.heldCapture != capture) dropHeld(capture);
    if (m_audio.heldFrames >= heldLimit) return;
    m_audio.heldFrames += static_cast<std::size_t>(frames);
    m_audio.held.push_back({std::move(samples), frames, db});
}

void VoiceInput::dropHeld(quint64 capture) {
    m_audio.held.clear();
    m_audio.heldFrames = 0;
    m_audio.heldCapture = capture;
}

void VoiceInput::take(const std::vector<float>& samples, int frames, float db) {
    if (!m_audio.phrase.armed()) return;

    const double seconds = m_audio.format.sampleRate > 0 ? frames / m_audio.format.sampleRate : 0;
    if (m_audio.converter) {
        const QByteArray pcm = m_audio.converter->convert(samples.data(), frames);
        if (!pcm.isEmpty()) {
            m_audio.phrase.append(pcm);
            if (heard(db, seconds)) {
                feed(m_audio.unheard + pcm);
                m_audio.unheard.clear();
            } else {
                m_audio.unheard = (m_audio.unheard + pcm).right(onsetKept);
            }
        }
    }
    if (m_audio.mode != Mode::conversation) return;

    switch (m_audio.phrase.detect(db, seconds, m_echoGuard, m_silenceSeconds, m_audio.decoded < m_audio.fed)) {
        case PhraseDetector::Step::none:
            break;
        case PhraseDetector::Step::speechStart:
            onMain([this] { onSpeechStart(); });
            break;
        case PhraseDetector::Step::falseStart:
            beginUtterance();
            onMain([this] { onFalseStart(); });
            break;
        case PhraseDetector::Step::rearm:
            beginUtterance();
            break;
        case PhraseDetector::Step::end:
            endUtterance(true);
            break;
    }
}

bool VoiceInput::heard(float db, double seconds) {
    if (m_audio.mode != Mode::conversation || m_audio.phrase.spoke()) return true;
    const bool sound = db >= m_audio.phrase.noiseFloor() + PhraseDetector::quietRise;
    m_audio.sinceSound = sound ? 0 : m_audio.sinceSound + seconds;
    return m_audio.sinceSound < quietFed;
}

void VoiceInput::feed(const QByteArray& pcm) {
    const quint64 count = static_cast<quint64>(pcm.size()) / 2;
    m_audio.fed += count;
    recognize([phrase = m_audio.phraseId, transcript = m_audio.transcript, pcm, count, this](Recognition& r) {
        if (r.phrase == phrase && r.recognizer) {
            r.recognizer->feed(reinterpret_cast<const std::int16_t*>(pcm.constData()), count);
            r.sinceHypothesis += count;
            if (r.sinceHypothesis >= hypothesisEvery) {
                r.sinceHypothesis = 0;
                const QString text = r.recognizer->hypothesis();
                if (!text.isEmpty() && text != r.lastText) {
                    r.lastText = text;
                    publish(phrase, transcript, text);
                }
            }
        }
        // After the text it may have published, so the audio queue never sees the recogniser
        // caught up before it sees that text.
        onAudio([this, count] { m_audio.decoded += count; });
    });
}

void VoiceInput::publish(quint64 phrase, const std::shared_ptr<Transcript>& transcript, const QString& text) {
    onMain([this, transcript, text] {
        transcript->text = text;
        if (!m_echoGuard) onPartial(text);
    });
    onAudio([this, phrase, text] {
        if (m_audio.phraseId == phrase && m_audio.phrase.armed()) m_audio.phrase.textChanged(text);
    });
}

void VoiceInput::beginUtterance() {
    m_audio.phrase.begin();
    m_audio.unheard.clear();
    m_audio.sinceSound = quietFed;
    m_audio.transcript = std::make_shared<Transcript>();
    const quint64 phrase = ++m_audio.phraseId;
    recognize([phrase, transcript = m_audio.transcript](Recognition& r) {
        // Starting a phrase drops the one still open without a result.
        r.phrase = phrase;
        r.transcript = transcript;
        r.sinceHypothesis = 0;
        r.lastText.clear();
        if (r.recognizer) r.recognizer->startPhrase();
    });
}

void VoiceInput::endUtterance(bool restart) {
    // Reported once both the report delay has passed and the recogniser has had its last word on
    // the phrase: a recogniser that falls behind (a slow machine, the model still loading) delays
    // the report instead of losing the phrase's text. It always gets there: it only computes, and
    // its wait for a model is bounded by loadLimit.
    struct Report {
        QByteArray wav;
        std::shared_ptr<Transcript> transcript;
        QString lastText;
        bool recognized = false, due = false, sent = false;
    };
    auto report = std::make_shared<Report>(
        Report{wav(m_audio.phrase.samples(), 16000), m_audio.transcript, m_audio.phrase.lastText()});
    const quint64 phrase = m_audio.phraseId;
    QPointer<VoiceInput> self(this);
    auto send = [self, report] {
        if (!self || report->sent || !report->recognized || !report->due) return;
        report->sent = true;
        const QString text =
            report->transcript && !report->transcript->text.isEmpty() ? report->transcript->text : report->lastText;
        self->onUtterance(report->wav, text);
    };
    recognize([this, phrase, transcript = m_audio.transcript, report, send](Recognition& r) {
        if (r.phrase == phrase && r.recognizer) {
            r.phrase = 0;
            const QString text = r.recognizer->endPhrase();
            if (!text.isEmpty() && text != r.lastText) publish(phrase, transcript, text);
        }
        onMain([report, send] {
            report->recognized = true;
            send();
        });
    });
    m_audio.phrase.disarm();
    m_audio.transcript.reset();
    if (restart) beginUtterance();

    onMain([this, report, send] {
        std::erase_if(m_later, [](const Scheduler::Handle& handle) { return !handle.pending(); });
        m_later.push_back(m_scheduler.after(reportDelay, [this, report, send] {
            report->due = true;
            // Transcribed elsewhere: the phrase does not wait for a model still loading.
            if (!m_waitForModel && m_model == Model::loading) report->recognized = true;
            send();
        }));
    });
}

QByteArray VoiceInput::wav(const QByteArray& samples, int rate) {
    return WAV::wrap(samples, rate).value_or(QByteArray());
}

}  // namespace pippet
