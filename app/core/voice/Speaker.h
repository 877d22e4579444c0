// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "i18n/SystemLanguages.h"
#include "platform/AudioOutput.h"
#include "platform/LanguageRecognizer.h"
#include "platform/SpeechSynthesizer.h"
#include "shared/Settings.h"
#include "voice/SynthesizedAudio.h"
#include "voice/TTSProvider.h"
#include "voice/VoiceError.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pippet {

// Reads a text aloud: an assistant's Markdown reply is cleaned into plain words, then read by the
// best system voice for its language, or by a cloud voice one sentence chunk after another (the
// next chunk synthesised while the current one plays), falling back to the system voice for the
// rest of the text when a chunk fails. Main thread only.
class Speaker : public QObject {
    Q_OBJECT

public:
    using SynthesisDone = std::function<void(VoiceResult<SynthesizedAudio>)>;
    // Starts the synthesis of one chunk; `done` runs on `context`'s thread unless the returned
    // function (which cancels it) was called first.
    using CloudSynthesis = std::function<std::function<void()>(
        TTSProvider provider, const Settings& settings, const QString& chunk, QObject* context, SynthesisDone done)>;

    // What the speaker reads with. The synthesiser is this speaker's own; the rest may be shared.
    struct Services {
        SpeechSynthesizer& synthesizer;
        AudioOutput& audio;
        const LanguageRecognizer& languages;
        const Clock& clock;
        CloudSynthesis synthesize = cloudTTS();
        SystemLanguages::Locale locale = SystemLanguages::current();
    };

    static constexpr int chunkLimit = 900;
    static constexpr int textLimit = 3000;

    explicit Speaker(Services services, QObject* parent = nullptr);
    ~Speaker() override;

    // Speaking started (true) or stopped (false).
    std::function<void(bool)> onSpeaking = [](bool) {};
    // A voice failed; the argument is a message ready to show.
    std::function<void(const QString&)> onError = [](const QString&) {};

    // A text is being read: from speak() until the last chunk or utterance ends, or stop().
    bool speaking() const { return m_speaking; }
    // When `speaking` last turned false; far in the past before that.
    QDateTime stoppedAt() const { return m_stoppedAt; }
    // The cleaned text of the last speak().
    QString spokenText() const { return m_spokenText; }

    // Stops what is being read and reads `text` with the voice the settings choose.
    void speak(const QString& text, const Settings& settings);
    // Stops reading at once.
    void stop();

    // The Markdown clean-up: code blocks, links, addresses and marks removed; at most textLimit characters.
    static QString speakable(const QString& text);
    // Whole sentences joined into chunks of at most `limit` characters; a longer sentence is a chunk alone.
    static QStringList chunks(const QString& text, int limit);
    // The language code of the text, else the locale's language, else "en".
    static QString language(const QString& text, const LanguageRecognizer& recognizer,
                            const SystemLanguages::Locale& locale);
    // The best installed voice whose tag begins with `language`: highest quality, then the user's
    // region, never a novelty voice over a plain one; the earlier voice on a tie.
    static std::optional<SystemVoice> bestVoice(const QString& language, const QList<SystemVoice>& voices,
                                                const QString& region);
    // The rate the system voice reads at for a speed setting (0.5 to 2 times the default rate).
    static double rate(double speed, const SpeechSynthesizer& synthesizer);

    // Cloud synthesis through CloudTTS with the provider's stored API key.
    static CloudSynthesis cloudTTS();

private:
    struct Synthesis;

    void setSpeaking(bool speaking);
    void speakSystem(const QString& text, bool afterCloudFailure);
    void playNextCloud(TTSProvider provider, quint64 generation);
    std::shared_ptr<Synthesis> synthesize(const QString& chunk, TTSProvider provider);
    void play(VoiceResult<SynthesizedAudio> result, const QString& chunk, TTSProvider provider, quint64 generation);
    void cloudFailed(const QString& chunk, const QString& message);
    void retirePlayer();

    // Delegate entries of the synthesiser and the player.
    void speechSynthesizerDidFinish();
    void speechSynthesizerDidCancel();
    void speechSynthesizerDidFail(const QString& message);
    void audioPlayerDidFinishPlaying(bool successfully, const QString& error);

    Services m_services;
    bool m_speaking = false;
    QDateTime m_stoppedAt;
    QString m_spokenText;
    Settings m_settings;
    std::unique_ptr<AudioPlayer> m_player;
    QString m_playingChunk;
    quint64 m_generation = 0;
    // The generation whose system utterance is being read, none when none is: the synthesiser's
    // late end events of a stopped utterance must not end a newer reading.
    std::optional<quint64> m_systemGeneration;
    bool m_systemAfterCloudFailure = false;
    QStringList m_queue;
    std::shared_ptr<Synthesis> m_pending;
    std::shared_ptr<Synthesis> m_awaited;
    std::function<void()> m_continuation;
};

}  // namespace pippet
