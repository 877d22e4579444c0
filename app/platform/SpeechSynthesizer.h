// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace pippet {

// One installed voice of the system's speech synthesiser.
struct SystemVoice {
    enum Quality { standard = 1, enhanced = 2, premium = 3 };

    QString identifier;  // stable across runs; what the "ttsVoice" setting stores
    QString name;
    QString language;  // a language tag, "en", "en-GB", "de-DE"
    Quality quality = standard;
    bool novelty = false;  // a character or effect voice rather than a plain one

    bool operator==(const SystemVoice&) const = default;
};

// What one utterance is read with.
struct Utterance {
    QString text;
    QString language;         // the text's language code; picks a voice when `voiceIdentifier` is empty
    QString voiceIdentifier;  // empty: the synthesiser's own voice for `language`
    double rate = 1.0;        // between minimumRate() and maximumRate()
};

// The system's speech synthesiser (speech-dispatcher on Linux). One per reader: stopping one
// never stops another. Main thread only, and never blocks it: the callbacks arrive later on the
// main thread, for the utterance being read only.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    // The installed voices, in the system's order; empty until the synthesiser has answered once.
    virtual QList<SystemVoice> voices() = 0;
    virtual double minimumRate() const = 0;
    virtual double defaultRate() const = 0;
    virtual double maximumRate() const = 0;

    // Starts reading, replacing whatever this synthesiser was reading. One of onFinish, onCancel
    // (another program silenced it) or onFailure follows, unless stopSpeaking() or the next
    // speak() comes first.
    virtual void speak(const Utterance& utterance) = 0;
    // Stops at once. A callback of the stopped utterance may still arrive.
    virtual void stopSpeaking() = 0;
    virtual bool isSpeaking() const = 0;

    std::function<void()> onFinish = [] {};
    std::function<void()> onCancel = [] {};
    // No system voice could read it (a ready-to-show message).
    std::function<void(const QString&)> onFailure = [](const QString&) {};
};

}  // namespace pippet
