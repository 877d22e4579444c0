// SPDX-License-Identifier: MIT
#include "voice/KeyProvider.h"

namespace pippet {

// Gives each key service its stored name, its display title and the page where a key is created.
// Reading a name back walks allCases() and compares rawValue(), so a case left out of that list
// could be written but not read. KeyStore files the keys under the same raw values, so changing
// one would leave a key already stored under the old name unfound.
std::optional<KeyProvider> KeyProvider::fromRawValue(QStringView raw) {
    return Providers::fromRawValue<KeyProvider>(raw);
}

const std::array<KeyProvider, 5>& KeyProvider::allCases() {
    static const std::array<KeyProvider, 5> cases{openai, gemini, elevenlabs, xai, openrouter};
    return cases;
}

QString KeyProvider::rawValue() const {
    switch (m_case) {
        case openai:
            return QStringLiteral("openai");
        case gemini:
            return QStringLiteral("gemini");
        case elevenlabs:
            return QStringLiteral("elevenlabs");
        case xai:
            return QStringLiteral("xai");
        case openrouter:
            return QStringLiteral("openrouter");
    }
    // Reached only when m_case holds no listed value; without a default label the compiler can
    // warn about a case that was forgotten.
    return {};
}

// For display only: "Google Gemini" is not a raw value, and fromRawValue() would return none for
// it.
QString KeyProvider::title() const {
    switch (m_case) {
        case openai:
            return QStringLiteral("OpenAI");
        case gemini:
            return QStringLiteral("Google Gemini");
        case elevenlabs:
            return QStringLiteral("ElevenLabs");
        case xai:
            return QStringLiteral("xAI (Grok)");
        case openrouter:
            return QStringLiteral("OpenRouter");
    }
    return {};
}

QUrl KeyProvider::keyURL() const {
    switch (m_case) {
        case openai:
            return QUrl(QStringLiteral("https://platform.openai.com/api-keys"));
        case gemini:
            return QUrl(QStringLiteral("https://aistudio.google.com/apikey"));
        case elevenlabs:
            return QUrl(QStringLiteral("https://elevenlabs.io/app/settings/api-keys"));
        case xai:
            return QUrl(QStringLiteral("https://console.x.ai/"));
        case openrouter:
            return QUrl(QStringLiteral("https://openrouter.ai/settings/keys"));
    }
    return {};
}

std::optional<KeyProvider> KeyProvider::fromJson(const QJsonValue& value) {
    return Providers::fromJson<KeyProvider>(value);
}

}  // namespace pippet
