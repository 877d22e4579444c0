// SPDX-License-Identifier: MIT
#pragma once

#include "voice/KeyProvider.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace pippet {

// Who turns speech into text: the on-device recogniser or one of the cloud services.
class STTProvider {
public:
    enum Case { system, openai, gemini, elevenlabs, xai, openrouter };

    constexpr STTProvider(Case value) : m_case(value) {}
    constexpr operator Case() const { return m_case; }

    // The case whose raw value is exactly `raw` (case-sensitive), else none.
    static std::optional<STTProvider> fromRawValue(QStringView raw);
    // A provider read from the settings: anything unknown means the on-device recogniser.
    static STTProvider fromSetting(QStringView raw) { return fromRawValue(raw).value_or(system); }
    static const std::array<STTProvider, 6>& allCases();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    // The model used when the setting is blank; empty for the on-device recogniser.
    QString defaultModel() const;
    std::optional<KeyProvider> keyProvider() const;
    QString modelHint() const;

    QJsonValue toJson() const { return rawValue(); }
    static std::optional<STTProvider> fromJson(const QJsonValue& value);

private:
    Case m_case;
};

inline size_t qHash(STTProvider provider, size_t seed = 0) {
    return std::hash<int>()(static_cast<int>(STTProvider::Case(provider))) ^ seed;
}

}  // namespace pippet

template <>
struct std::hash<pippet::STTProvider> {
    size_t operator()(pippet::STTProvider provider) const noexcept {
        return std::hash<int>()(static_cast<int>(pippet::STTProvider::Case(provider)));
    }
};
