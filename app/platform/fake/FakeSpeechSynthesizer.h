// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SpeechSynthesizer.h"

#include <utility>

namespace pippet {

// A synthesiser that reads nothing: it records utterances and ends them when the test says so.
// Like a real one, a stopped utterance's cancel event arrives later (deliverCancels()).
class FakeSpeechSynthesizer final : public SpeechSynthesizer {
public:
    QList<SystemVoice> installed;
    QList<Utterance> spoken;
    QString failure;  // when set, speak() fails with it
    bool speakingNow = false;
    int cancelsDue = 0;

    QList<SystemVoice> voices() override { return installed; }
    double minimumRate() const override { return 0.25; }
    double defaultRate() const override { return 1.0; }
    double maximumRate() const override { return 1.5; }

    void speak(const Utterance& utterance) override {
        if (speakingNow) ++cancelsDue;
        speakingNow = false;
        if (!failure.isEmpty()) {
            onFailure(failure);
            return;
        }
        spoken.append(utterance);
        speakingNow = true;
    }
    void stopSpeaking() override {
        if (speakingNow) ++cancelsDue;
        speakingNow = false;
    }
    bool isSpeaking() const override { return speakingNow; }

    // The current utterance reads to its end.
    void finish() {
        speakingNow = false;
        onFinish();
    }
    void deliverCancels() {
        for (; cancelsDue > 0; --cancelsDue) onCancel();
    }
};

}  // namespace pippet
