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
// never stops another. Main thread only; onFinish and onCancel arrive on the main thread.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    // The installed voices, in the system's order.
    virtual QList<SystemVoice> voices() = 0;
    virtual double minimumRate() const = 0;
    virtual double defaultRate() const = 0;
    virtual double maximumRate() const = 0;

    // Starts reading at once, replacing whatever this synthesiser was reading. An empty result
    // means it reads and onFinish or onCancel follows; otherwise the message says why it cannot.
    virtual QString speak(const Utterance& utterance) = 0;
    // Stops at once; the reading in progress ends with onCancel.
    virtual void stopSpeaking() = 0;
    virtual bool isSpeaking() const = 0;

    std::function<void()> onFinish = [] {};
    std::function<void()> onCancel = [] {};
};

}  // namespace pippet
