// SPDX-License-Identifier: MIT
#include "voice/Speaker.h"

#include "voice/CloudTTS.h"
#include "voice/KeyStore.h"

#include <QMetaObject>

#include <cmath>
#include <utility>

namespace pippet {

// One started cloud synthesis. Its result is kept until someone awaits it (a prefetch), or handed
// at once to the one awaiting it.
struct Speaker::Synthesis {
    // Aborts the request; stop() and cloudFailed() call it for a synthesis whose result is no
    // longer wanted.
    std::function<void()> cancel;
    // Filled when the result arrives before playNextCloud() has set `then`.
    std::optional<VoiceResult<SynthesizedAudio>> result;
    // Set once this chunk's turn has come and its result is still outstanding.
    SynthesisDone then;
};

Speaker::Speaker(Services services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_stoppedAt(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())) {
    // The synthesiser is held by reference and its callbacks capture this object, so the
    // destructor has to replace them.
    m_services.synthesizer.onFinish = [this] { speechSynthesizerDidFinish(); };
    m_services.synthesizer.onCancel = [this] { speechSynthesizerDidCancel(); };
    m_services.synthesizer.onFailure = [this](const QString& message) { speechSynthesizerDidFail(message); };
}

Speaker::~Speaker() {
    // Listeners are detached first, because stop() below reports the end of speaking and their
    // owner may already be going away.
    onSpeaking = [](bool) {};
    onError = [](const QString&) {};
    stop();
    m_services.synthesizer.onFinish = [] {};
    m_services.synthesizer.onCancel = [] {};
    m_services.synthesizer.onFailure = [](const QString&) {};
}

void Speaker::setSpeaking(bool speaking) {
    // Repeated values end here, so stop() on an idle speaker neither notifies nor moves the stop
    // time.
    if (speaking == m_speaking) return;
    // The time is set before the callback, so a listener asking stoppedAt() gets the new value.
    if (!speaking) m_stoppedAt = m_services.clock.now();
    m_speaking = speaking;
    onSpeaking(speaking);
}

void Speaker::speak(const QString& text, const Settings& settings) {
    stop();
    const QString cleaned = speakable(text);
    // A text with nothing speakable still stops the previous reading, but spokenText() keeps the
    // earlier text.
    if (cleaned.isEmpty()) return;
    m_spokenText = cleaned;
    m_settings = settings;
    // Each reading gets its own number, which callbacks carry along and compare. From 0, the first
    // speak() reads as generation 2: stop() counts one and this line another.
    ++m_generation;
    setSpeaking(true);
    const TTSProvider provider = TTSProvider::fromSetting(QString::fromStdString(settings.ttsProvider));
    if (provider == TTSProvider::system) {
        speakSystem(cleaned, false);
        return;
    }
    m_queue = chunks(cleaned, chunkLimit);
    playNextCloud(provider, m_generation);
}

void Speaker::stop() {
    // Counting up first makes callbacks of the old reading stale, including those raised by the
    // calls below.
    ++m_generation;
    m_queue.clear();
    for (auto* synthesis : {&m_pending, &m_awaited}) {
        // The member is emptied before cancel() runs, and dropping the reference also makes a late
        // result find nothing to deliver to.
        if (auto taken = std::exchange(*synthesis, nullptr); taken && taken->cancel) taken->cancel();
    }
    // Cleared before stopSpeaking(), so a cancel event it raises is ignored and speaking ends
    // once, at the end of this method.
    m_systemGeneration.reset();
    if (m_services.synthesizer.isSpeaking()) m_services.synthesizer.stopSpeaking();
    if (m_player) {
        m_player->stop();
        retirePlayer();
    }
    setSpeaking(false);
}

double Speaker::rate(double speed, const SpeechSynthesizer& synthesizer) {
    // Speed 3 is limited to 2 and NaN or infinity counts as 1; the product with the default rate
    // is then kept within the synthesiser's own range.
    const double limited = std::isfinite(speed) ? qBound(0.5, speed, 2.0) : 1.0;
    return qBound(synthesizer.minimumRate(), limited * synthesizer.defaultRate(), synthesizer.maximumRate());
}

void Speaker::speakSystem(const QString& text, bool afterCloudFailure) {
    SpeechSynthesizer& synthesizer = m_services.synthesizer;
    Utterance utterance;
    utterance.text = text;
    utterance.language = language(text, m_services.languages, m_services.locale);
    const QList<SystemVoice> voices = synthesizer.voices();
    const QString chosen = QString::fromStdString(m_settings.ttsVoice);
    // A chosen voice of another language gives way to the best voice of the text's language.
    for (const SystemVoice& voice : voices) {
        if (!chosen.isEmpty() && voice.identifier == chosen && voice.language.startsWith(utterance.language)) {
            utterance.voiceIdentifier = voice.identifier;
            break;
        }
    }
    if (utterance.voiceIdentifier.isEmpty()) {
        if (const auto best = bestVoice(utterance.language, voices, m_services.locale.region))
            utterance.voiceIdentifier = best->identifier;
    }
    utterance.rate = rate(m_settings.ttsSpeed, synthesizer);

    // Both fields are set before speak(), so an event raised during that call is already matched
    // to this reading.
    m_systemGeneration = m_generation;
    m_systemAfterCloudFailure = afterCloudFailure;
    synthesizer.speak(utterance);
}

// One step of the cloud loop: takes a chunk, waits for its sound and has play() start it; the
// player's end calls this again until the queue is empty.
void Speaker::playNextCloud(TTSProvider provider, quint64 generation) {
    if (generation != m_generation) return;
    if (m_queue.isEmpty()) {
        setSpeaking(false);
        return;
    }
    const QString chunk = m_queue.takeFirst();
    // A prefetch was made from the chunk then at the head of the queue, the very one just taken,
    // so its sound belongs to this text.
    std::shared_ptr<Synthesis> synthesis = m_pending ? std::exchange(m_pending, nullptr) : synthesize(chunk, provider);
    // Kept as a member so that stop() can cancel a synthesis still being waited for.
    m_awaited = synthesis;
    auto handle = [this, chunk, provider, generation](VoiceResult<SynthesizedAudio> result) {
        m_awaited.reset();
        if (generation != m_generation) return;
        play(std::move(result), chunk, provider, generation);
    };
    if (synthesis->result) {
        handle(*std::exchange(synthesis->result, std::nullopt));
    } else {
        synthesis->then = std::move(handle);
    }
}

std::shared_ptr<Speaker::Synthesis> Speaker::synthesize(const QString& chunk, TTSProvider provider) {
    auto synthesis = std::make_shared<Synthesis>();
    // The callback holds no ownership: once the speaker drops the synthesis, lock() fails and the
    // result is discarded.
    std::weak_ptr<Synthesis> weak = synthesis;
    synthesis->cancel = m_services.synthesize(provider, m_settings, chunk, this,
                                              [weak](VoiceResult<SynthesizedAudio> result) {
                                                  const auto alive = weak.lock();
                                                  if (!alive) return;  // stopped meanwhile
                                                  if (alive->then) {
                                                      // `alive` keeps the synthesis in existence while the
                                                      // handler resets m_awaited, which may be the last
                                                      // other reference.
                                                      const SynthesisDone then = std::exchange(alive->then, {});
                                                      then(std::move(result));
                                                  } else {
                                                      alive->result = std::move(result);
                                                  }
                                              });
    return synthesis;
}

void Speaker::play(VoiceResult<SynthesizedAudio> result, const QString& chunk, TTSProvider provider,
                   quint64 generation) {
    if (!result) {
        cloudFailed(chunk, result.error().message);
        return;
    }
    // The next chunk is only looked at, not taken: it must stay queued so that cloudFailed() can
    // still read it if this chunk cannot be played.
    if (!m_queue.isEmpty()) m_pending = synthesize(m_queue.first(), provider);
    QString error;
    std::unique_ptr<AudioPlayer> player = m_services.audio.makePlayer(result->data, error);
    if (!player) {
        cloudFailed(chunk, error);
        return;
    }
    if (m_player) retirePlayer();
    m_player = std::move(player);
    m_playingChunk = chunk;
    m_player->onFinish = [this](bool successfully, const QString& failure) {
        audioPlayerDidFinishPlaying(successfully, failure);
    };
    // Set before play(), so an end reported during that call finds its next step.
    m_continuation = [this, provider, generation] { playNextCloud(provider, generation); };
    m_player->play();
}

// Moves the rest of the reading to the system voice in the same generation, with speaking()
// staying true. If B of A, B, C, D fails, "B C D" is read, B from its beginning.
void Speaker::cloudFailed(const QString& chunk, const QString& message) {
    onError(message);
    QStringList rest = {chunk};
    rest.append(std::exchange(m_queue, {}));
    // Cancelling the prefetch loses no text, as its chunk was still in the queue taken above.
    if (auto pending = std::exchange(m_pending, nullptr); pending && pending->cancel) pending->cancel();
    speakSystem(rest.join(u' '), true);
}

void Speaker::retirePlayer() {
    // The player may be the one calling us: it goes once its callback has returned.
    std::shared_ptr<AudioPlayer> retired(std::move(m_player));
    retired->onFinish = [](bool, const QString&) {};
    // The queued call does nothing but hold the last reference, so the player is destroyed when
    // the event loop is done with it.
    QMetaObject::invokeMethod(this, [retired] {}, Qt::QueuedConnection);
}

void Speaker::speechSynthesizerDidFinish() {
    // With no system reading under way the optional is empty and differs from any generation, so
    // stray events end here too.
    if (m_systemGeneration != m_generation) return;
    m_systemGeneration.reset();
    setSpeaking(false);
}

void Speaker::speechSynthesizerDidCancel() {
    // If the synthesiser is already speaking again, the cancel belongs to an earlier utterance and
    // must not end the current one.
    if (m_systemGeneration != m_generation || m_services.synthesizer.isSpeaking()) return;
    m_systemGeneration.reset();
    setSpeaking(false);
}

void Speaker::speechSynthesizerDidFail(const QString& message) {
    if (m_systemGeneration != m_generation) return;
    m_systemGeneration.reset();
    // Without a system voice nothing reads: say so, unless a cloud voice's failure was just reported.
    if (!m_systemAfterCloudFailure) onError(message);
    setSpeaking(false);
}

// The success flag is ignored: only an error text leads to the system voice, and any other end
// moves on to the next chunk.
void Speaker::audioPlayerDidFinishPlaying(bool, const QString& error) {
    if (!error.isEmpty()) {
        // The sound could not reach the speakers: the system voice reads this chunk and the rest.
        m_continuation = {};
        retirePlayer();
        cloudFailed(m_playingChunk, error);
        return;
    }
    // Emptied before the call, because playNextCloud() may reach play(), which stores the next
    // continuation in the same member.
    if (const auto continuation = std::exchange(m_continuation, {})) continuation();
}

Speaker::CloudSynthesis Speaker::cloudTTS() {
    return [](TTSProvider provider, const Settings& settings, const QString& chunk, QObject* context,
              SynthesisDone done) -> std::function<void()> {
        // The key is read for each chunk, so one changed during a long reading applies from the
        // next synthesis on.
        const VoiceCall call = CloudTTS::synthesize(
            provider, QString::fromStdString(settings.ttsModel), QString::fromStdString(settings.ttsVoice),
            settings.ttsSpeed, KeyStore::get(provider.keyProvider()), chunk, context, std::move(done));
        return [call] { call.cancel(); };
    };
}

}  // namespace pippet
