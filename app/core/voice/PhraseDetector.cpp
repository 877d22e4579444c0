// SPDX-License-Identifier: MIT
#include "voice/PhraseDetector.h"

#include <algorithm>
#include <cmath>

namespace pippet {

float PhraseDetector::decibels(const float* samples, int frames, int channels) {
    float db = -100.0f;
    if (!samples || frames <= 0 || channels <= 0) return db;
    for (int channel = 0; channel < channels; ++channel) {
        double sum = 0;
        for (int frame = 0; frame < frames; ++frame) {
            const double sample = samples[frame * channels + channel];
            sum += sample * sample;
        }
        const double rms = std::sqrt(sum / frames);
        db = std::max(db, static_cast<float>(20.0 * std::log10(std::max(0.0000001, rms))));
    }
    return db;
}

float PhraseDetector::level(float db) { return std::clamp((60.0f + db) / 45.0f, 0.0f, 1.0f); }

void PhraseDetector::begin() {
    m_armed = true;
    m_spoke = false;
    m_lastText.clear();
    m_sinceText = m_armedFor = m_loudFor = m_quietFor = 0;
    m_samples.clear();
}

void PhraseDetector::disarm() {
    m_armed = false;
    m_samples.clear();
}

void PhraseDetector::textChanged(const QString& text) {
    if (text == m_lastText) return;
    m_lastText = text;
    m_sinceText = 0;
}

PhraseDetector::Step PhraseDetector::detect(float db, double seconds, bool echoGuard, double silenceSeconds,
                                            bool recognizerBehind) {
    m_sinceText += seconds;
    m_armedFor += seconds;

    if (m_spoke) {
        // The floor stands still while the user speaks.
        m_quietFor = db < m_noiseFloor + quietRise ? m_quietFor + seconds : 0;
        if (!m_lastText.isEmpty()) {
            if ((m_quietFor >= silenceSeconds && m_sinceText >= silenceSeconds) ||
                m_sinceText >= silenceSeconds + 2.5 || m_armedFor > 55)
                return Step::end;
        } else if (m_quietFor >= silenceSeconds + 1.5 && !recognizerBehind) {
            return Step::falseStart;
        }
        return Step::none;
    }

    m_noiseFloor = db < m_noiseFloor ? db : m_noiseFloor + (db - m_noiseFloor) * 0.02f;
    if (echoGuard) {
        // Audio the recogniser has not answered for yet counts as heard: on a busy machine its text
        // comes after the guard, and would start a phrase with the reply's words.
        if (!m_lastText.isEmpty() || recognizerBehind) m_heardEcho = true;
        return Step::none;
    }
    if (m_heardEcho) {
        // What was recognised while the reply was read is thrown away.
        m_heardEcho = false;
        return Step::rearm;
    }
    m_loudFor = db > m_noiseFloor + speechRise ? m_loudFor + seconds : 0;
    if (!m_lastText.isEmpty() || m_loudFor >= speechHold) {
        m_spoke = true;
        m_quietFor = 0;
        m_sinceText = 0;
        return Step::speechStart;
    }
    if (m_armedFor > 45) return Step::rearm;
    if (m_samples.size() > preRollLimit) m_samples = m_samples.right(preRollKeep);
    return Step::none;
}

}  // namespace pippet
