// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "shared/Settings.h"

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

}  // namespace pippet
