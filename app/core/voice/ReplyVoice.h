// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "shared/Settings.h"
#include "voice/Speaker.h"

namespace pippet {

// What the voice controller needs of the reader of replies: reading a text with the settings'
// voice, stopping, and what it reads or last read (for the echo test). Main thread only.
class ReplyVoice {
public:
    virtual ~ReplyVoice() = default;

    // Speaking started (true) or stopped (false).
    std::function<void(bool)> onSpeaking = [](bool) {};
    // A cloud voice failed; the argument is ready to show.
    std::function<void(const QString&)> onError = [](const QString&) {};

    virtual void speak(const QString& text, const Settings& settings) = 0;
    virtual void stop() = 0;
    virtual bool speaking() const = 0;
    // When speaking last stopped; invalid when it never did.
    virtual QDateTime stoppedAt() const = 0;
    // The text being read, or read last.
    virtual QString spokenText() const = 0;
};

// Reads nothing: for a build or a test without a voice.
class SilentReplyVoice final : public ReplyVoice {
public:
    void speak(const QString&, const Settings&) override {}
    void stop() override {}
    bool speaking() const override { return false; }
    QDateTime stoppedAt() const override { return {}; }
    QString spokenText() const override { return {}; }
};

// The speaker that reads session replies, as the controller hears it.
class SpeakerReplyVoice final : public ReplyVoice {
public:
    explicit SpeakerReplyVoice(Speaker& speaker) : m_speaker(speaker) {
        m_speaker.onSpeaking = [this](bool speaking) { onSpeaking(speaking); };
        m_speaker.onError = [this](const QString& message) { onError(message); };
    }
    ~SpeakerReplyVoice() override {
        m_speaker.onSpeaking = [](bool) {};
        m_speaker.onError = [](const QString&) {};
    }

    void speak(const QString& text, const Settings& settings) override { m_speaker.speak(text, settings); }
    void stop() override { m_speaker.stop(); }
    bool speaking() const override { return m_speaker.speaking(); }
    QDateTime stoppedAt() const override { return m_speaker.stoppedAt(); }
    QString spokenText() const override { return m_speaker.spokenText(); }

private:
    Speaker& m_speaker;
};

}  // namespace pippet
