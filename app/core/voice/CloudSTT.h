// SPDX-License-Identifier: MIT
#pragma once

#include "voice/STTProvider.h"
#include "voice/VoiceCall.h"
#include "voice/VoiceError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace pippet {

// Turns one recorded phrase (a 16 kHz mono WAV) into text with a cloud service. Every call is one
// HTTPS request; the request and the work on its reply run on the session thread.
class CloudSTT {
public:
    using Done = VoiceCall::Done<QString>;

    // The trimmed transcript (possibly empty) or a VoiceError reaches `done` on `context`'s thread.
    static VoiceCall transcribe(STTProvider provider, const QString& model, const QString& apiKey,
                                const QByteArray& wav, const std::optional<QString>& language,
                                QObject* context, Done done);

    // "pt-BR" gives "pt", "zh_Hans" gives "zh", "EN" gives "en".
    static QString primaryLanguage(const QString& code);

private:
    // One request per service; each hands back the untrimmed transcript on the session thread.
    static void openAI(const QString& model, const QString& apiKey, const QByteArray& wav,
                       const std::optional<QString>& language, const VoiceCall& call, Done done);
    static void gemini(const QString& model, const QString& apiKey, const QByteArray& wav,
                       const std::optional<QString>& language, const VoiceCall& call, Done done);
    static void elevenLabs(const QString& model, const QString& apiKey, const QByteArray& wav,
                           const std::optional<QString>& language, const VoiceCall& call, Done done);
    static void xAI(const QString& model, const QString& apiKey, const QByteArray& wav,
                    const std::optional<QString>& language, const VoiceCall& call, Done done);
    static void openRouter(const QString& model, const QString& apiKey, const QByteArray& wav,
                           const std::optional<QString>& language, const VoiceCall& call, Done done);
};

}  // namespace pippet
