// SPDX-License-Identifier: MIT
#pragma once

#include "voice/SynthesizedAudio.h"
#include "voice/TTSProvider.h"
#include "voice/VoiceCall.h"
#include "voice/VoiceError.h"

#include <QObject>
#include <QString>

namespace pippet {

// Turns one piece of text into spoken audio with a cloud service. Every call is one HTTPS
// request; the request and the work on its reply (decoding, wrapping) run on the session thread.
class CloudTTS {
public:
    using Done = VoiceCall::Done<SynthesizedAudio>;

    // The audio (mp3 or wav) or a VoiceError reaches `done` on `context`'s thread. Blank model and
    // voice take the provider's defaults; a speed that is not a positive number counts as 1.
    static VoiceCall synthesize(TTSProvider provider, const QString& model, const QString& voice,
                                double speed, const QString& apiKey, const QString& text, QObject* context,
                                Done done);

private:
    static void openAI(const QString& model, const QString& voice, double speed, const QString& apiKey,
                       const QString& text, const VoiceCall& call, Done done);
    static void gemini(const QString& model, const QString& voice, const QString& apiKey, const QString& text,
                       const VoiceCall& call, Done done);
    static void elevenLabs(const QString& model, const QString& voice, double speed, const QString& apiKey,
                           const QString& text, const VoiceCall& call, Done done);
    static void xAI(const QString& voice, double speed, const QString& apiKey, const QString& text,
                    const VoiceCall& call, Done done);
    static void openRouter(const QString& model, const QString& voice, const QString& apiKey,
                           const QString& text, const VoiceCall& call, Done done);
};

}  // namespace pippet
