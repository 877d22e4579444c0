// SPDX-License-Identifier: MIT
#include "voice/TTSProvider.h"

namespace pippet {

namespace {

// Maps each speech provider to its stored name, title, default model, default voice and the voices
// to suggest. The system provider is answered here; the others take their name and title from the
// matching key provider. The voice lists are built once and shared. The first suggested voice of
// each cloud provider is also its default voice, so the two must be changed together.
const QStringList& openAIVoices() {
    static const QStringList voices{"marin", "cedar", "alloy", "ash",  "ballad",  "coral", "echo",
                                    "fable", "nova",  "onyx",  "sage", "shimmer", "verse"};
    return voices;
}

// Gemini and OpenRouter offer the same voices.
const QStringList& geminiVoices() {
    // The function-level static is built on the first call, and callers get a reference to that
    // one list.
    static const QStringList voices{"Kore",          "Puck",         "Zephyr",     "Charon",      "Fenrir",
                                    "Leda",          "Orus",         "Aoede",      "Callirrhoe",  "Autonoe",
                                    "Enceladus",     "Iapetus",      "Umbriel",    "Algieba",     "Despina",
                                    "Erinome",       "Algenib",      "Rasalgethi", "Laomedeia",   "Achernar",
                                    "Alnilam",       "Schedar",      "Gacrux",     "Pulcherrima", "Achird",
                                    "Zubenelgenubi", "Vindemiatrix", "Sadachbia",  "Sadaltager",  "Sulafat"};
    return voices;
}

const QStringList& xAIVoices() {
    static const QStringList voices{"eve",     "ara",    "rex",   "sal",    "leo",   "atlas",  "carina",
                                    "zagan",   "helix",  "orion", "luna",   "iris",  "altair", "zenith",
                                    "perseus", "helios", "lux",   "kepler", "rigel", "cosmo",  "celeste",
                                    "ursa",    "sirius", "lumen", "castor", "naksh"};
    return voices;
}

}  // namespace

std::optional<TTSProvider> TTSProvider::fromRawValue(QStringView raw) {
    return Providers::fromRawValue<TTSProvider>(raw);
}

const std::array<TTSProvider, 6>& TTSProvider::allCases() {
    // Holds each enum value once, in declaration order. A new case needs the array size raised
    // here and in the header.
    static const std::array<TTSProvider, 6> cases{system, openai, gemini, elevenlabs, xai, openrouter};
    return cases;
}

QString TTSProvider::rawValue() const {
    // The system voices are answered before keyProvider() is dereferenced. The result is not
    // checked, so every other case must have a key provider.
    if (m_case == system) return QStringLiteral("system");
    return keyProvider()->rawValue();
}

QString TTSProvider::title() const {
    // QT_TRANSLATE_NOOP only marks the text for the translation files, so the English source
    // string is returned and translating it is left to the caller.
    if (m_case == system) return QStringLiteral(QT_TRANSLATE_NOOP("Pippet", "System (free, on-device)"));
    return keyProvider()->title();
}

QString TTSProvider::defaultModel() const {
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // case that was added but not handled. The return after the switch is reached only by a value
    // outside the enum.
    switch (m_case) {
        case system:
            return {};
        case openai:
            return QStringLiteral("gpt-4o-mini-tts");
        case gemini:
            return QStringLiteral("gemini-3.8-flash-tts");
        case elevenlabs:
            return QStringLiteral("eleven_flash_v2_5");
        case xai:
            return {};
        case openrouter:
            // The model name carries its vendor as a prefix here, unlike the same model under
            // gemini.
            return QStringLiteral("google/gemini-3.8-flash-tts");
    }
    return {};
}

QString TTSProvider::defaultVoice() const {
    switch (m_case) {
        case system:
            return {};
        case openai:
            return QStringLiteral("marin");
        case gemini:
            return QStringLiteral("Kore");
        case elevenlabs:
            return QStringLiteral("JBFqnCBsd6RMkjVDRZzb");
        case xai:
            return QStringLiteral("eve");
        case openrouter:
            // Must be a name from geminiVoices(), the list suggestedVoices() gives for this
            // provider too.
            return QStringLiteral("Kore");
    }
    return {};
}

bool TTSProvider::supportsSpeed() const {
    return m_case == openai || m_case == elevenlabs || m_case == xai;
}

std::optional<KeyProvider> TTSProvider::keyProvider() const {
    return Providers::keyOf<TTSProvider>(m_case);
}

QStringList TTSProvider::suggestedVoices() const {
    switch (m_case) {
        case system:
            return {};
        case openai:
            return openAIVoices();
        case gemini:
            return geminiVoices();
        case elevenlabs:
            // Voices are identifiers here, so only the default one is offered instead of a list of
            // names.
            return {QStringLiteral("JBFqnCBsd6RMkjVDRZzb")};
        case xai:
            return xAIVoices();
        case openrouter:
            return geminiVoices();
    }
    return {};
}

std::optional<TTSProvider> TTSProvider::fromJson(const QJsonValue& value) {
    return Providers::fromJson<TTSProvider>(value);
}

}  // namespace pippet
