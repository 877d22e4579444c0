// SPDX-License-Identifier: MIT
#pragma once

#include "voice/KeyProvider.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace pippet {

// Who reads replies aloud: the system voices or one of the cloud services.
class TTSProvider {
public:
    enum Case { system, openai, gemini, elevenlabs, xai, openrouter };

    constexpr TTSProvider(Case value) : m_case(value) {}
    constexpr operator Case() const { return m_case; }

    // The case whose raw value is exactly `raw` (case-sensitive), else none.
    static std::optional<TTSProvider> fromRawValue(QStringView raw);
    // A provider read from the settings: anything unknown means the system voices.
    static TTSProvider fromSetting(QStringView raw) { return fromRawValue(raw).value_or(system); }
    static const std::array<TTSProvider, 6>& allCases();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    // Empty for xai, whose requests carry no model at all.
    QString defaultModel() const;
    // For elevenlabs a voice identifier of that service, not a name.
    QString defaultVoice() const;
    bool supportsSpeed() const;
    std::optional<KeyProvider> keyProvider() const;
    // The names the voice field offers, in menu order; empty for the system voices.
    QStringList suggestedVoices() const;

    QJsonValue toJson() const { return rawValue(); }
    static std::optional<TTSProvider> fromJson(const QJsonValue& value);

private:
    Case m_case;
};

inline size_t qHash(TTSProvider provider, size_t seed = 0) {
    return std::hash<int>()(static_cast<int>(TTSProvider::Case(provider))) ^ seed;
}

}  // namespace pippet

template <>
struct std::hash<pippet::TTSProvider> {
    size_t operator()(pippet::TTSProvider provider) const noexcept {
        return std::hash<int>()(static_cast<int>(pippet::TTSProvider::Case(provider)));
    }
};
