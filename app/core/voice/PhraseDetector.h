// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace pippet {

// The per-phrase state of voice input and the end-of-phrase detector of conversation mode. Pure
// logic, fed with the level and length of each captured buffer; it owns no thread and no timer, so
// its rules run on synthetic levels in tests. All of it lives on the audio queue.
class PhraseDetector {
public:
    // What the caller has to do after one buffer.
    enum class Step {
        none,
        speechStart,  // speech began: tell the listener
        falseStart,   // a sound without text ended: re-arm and tell the listener
        rearm,        // re-arm quietly (echo heard during the guard, or 45 s without speech)
        end,          // the phrase is over: report it and re-arm
    };

    // A buffer's level in dB: the loudest channel's RMS, never below -100. `samples` interleaved.
    static float decibels(const float* samples, int frames, int channels);
    // The level bars' 0...1 value of a dB figure.
    static float level(float db);

    // Arms a new phrase: samples emptied, timers at zero; the noise floor and the echo flag carry over.
    void begin();
    // The armed phrase was ended or dropped.
    void disarm();
    // The recogniser's text of the current phrase changed.
    void textChanged(const QString& text);
    // 16-bit mono samples of the armed phrase.
    void append(const QByteArray& pcm) { m_samples.append(pcm); }
    // Conversation mode: one buffer of `db` lasting `seconds`. While `recognizerBehind` (it has not
    // yet decoded all it was fed), a sound without text is no false start: its words may come late.
    Step detect(float db, double seconds, bool echoGuard, double silenceSeconds, bool recognizerBehind = false);
    // Starts listening afresh: the floor returns to its start value.
    void resetFloor() { m_noiseFloor = -50.0f; }

    bool armed() const { return m_armed; }
    bool spoke() const { return m_spoke; }
    const QString& lastText() const { return m_lastText; }
    const QByteArray& samples() const { return m_samples; }
    float noiseFloor() const { return m_noiseFloor; }

    // Speech is this far above the floor, for this long, before it counts.
    static constexpr float speechRise = 12.0f;
    static constexpr double speechHold = 0.25;
    // Quiet is anything under the floor plus this.
    static constexpr float quietRise = 6.0f;
    // Before speech at most 2 s of audio is kept, cut back to the last 1 s.
    static constexpr int preRollLimit = 64000;
    static constexpr int preRollKeep = 32000;

private:
    bool m_armed = false;
    bool m_spoke = false;
    QString m_lastText;
    bool m_heardEcho = false;
    float m_noiseFloor = -50.0f;
    double m_loudFor = 0;
    double m_quietFor = 0;
    double m_sinceText = 0;
    double m_armedFor = 0;
    QByteArray m_samples;
};

}  // namespace pippet
