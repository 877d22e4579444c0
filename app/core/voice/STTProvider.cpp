// SPDX-License-Identifier: MIT
#include "voice/STTProvider.h"

namespace pippet {

// Ties each speech recognition choice to its raw value, title, models and API key service. The
// cloud cases borrow raw value and title from their KeyProvider, so the two types share one
// spelling; the on-device case has no key and is answered here. Lookups by raw value or JSON go
// through the shared Providers templates.
std::optional<STTProvider> STTProvider::fromRawValue(QStringView raw) {
    return Providers::fromRawValue<STTProvider>(raw);
}

const std::array<STTProvider, 6>& STTProvider::allCases() {
    // The array size is part of the type, so a new case has to be added here and counted in the
    // header too.
    static const std::array<STTProvider, 6> cases{system, openai, gemini, elevenlabs, xai, openrouter};
    return cases;
}

QString STTProvider::rawValue() const {
    // This test has to come first: the line below dereferences keyProvider() unchecked, so each
    // other case needs a key provider.
    if (m_case == system) return QStringLiteral("system");
    return keyProvider()->rawValue();
}

QString STTProvider::title() const {
    if (m_case == system) return QStringLiteral(QT_TRANSLATE_NOOP("Pippet", "System (free, on-device)"));
    return keyProvider()->title();
}

QString STTProvider::defaultModel() const {
    switch (m_case) {
        case system:
            return {};
        case openai:
            return QStringLiteral("gpt-transcribe");
        case gemini:
            return QStringLiteral("gemini-3.5-transcribe");
        case elevenlabs:
            return QStringLiteral("scribe_v3");
        case xai:
            return QStringLiteral("grok-voice-transcribe-2.0");
        case openrouter:
            return QStringLiteral("openai/gpt-transcribe");
    }
    // Reached just for a value outside the enum; without a default label, compilers can warn about
    // a case left out above.
    return {};
}

std::optional<KeyProvider> STTProvider::keyProvider() const {
    return Providers::keyOf<STTProvider>(m_case);
}

QString STTProvider::modelHint() const {
    switch (m_case) {
        case system:
            return {};
        case openai:
            return QStringLiteral("e.g. gpt-transcribe, gpt-4o-mini-transcribe, whisper-1");
        case gemini:
            return QStringLiteral(
                "e.g. gemini-3.5-transcribe, or an audio-capable model such as gemini-3.8-flash");
        case elevenlabs:
            return QStringLiteral("e.g. scribe_v3, scribe_v2");
        case xai:
            return QStringLiteral("e.g. grok-voice-transcribe-2.0");
        case openrouter:
            return QStringLiteral(
                "A transcription model, e.g. openai/gpt-transcribe, openai/whisper-large-v3, "
                "google/gemini-3.5-transcribe");
    }
    return {};
}

std::optional<STTProvider> STTProvider::fromJson(const QJsonValue& value) {
    return Providers::fromJson<STTProvider>(value);
}

}  // namespace pippet
