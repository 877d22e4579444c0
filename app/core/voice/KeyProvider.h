// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace pippet {

// Whose API key is meant: the cloud speech services, keyed by their raw value in "keys.json".
class KeyProvider {
public:
    enum Case { openai, gemini, elevenlabs, xai, openrouter };

    constexpr KeyProvider(Case value) : m_case(value) {}
    constexpr operator Case() const { return m_case; }

    // The case whose raw value is exactly `raw` (case-sensitive), else none.
    static std::optional<KeyProvider> fromRawValue(QStringView raw);
    static const std::array<KeyProvider, 5>& allCases();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    // The page of the service's own site where the user creates a key.
    QUrl keyURL() const;

    QJsonValue toJson() const { return rawValue(); }
    static std::optional<KeyProvider> fromJson(const QJsonValue& value);

private:
    Case m_case;
};

inline size_t qHash(KeyProvider provider, size_t seed = 0) {
    return std::hash<int>()(static_cast<int>(KeyProvider::Case(provider))) ^ seed;
}

}  // namespace pippet

template <>
struct std::hash<pippet::KeyProvider> {
    size_t operator()(pippet::KeyProvider provider) const noexcept {
        return std::hash<int>()(static_cast<int>(pippet::KeyProvider::Case(provider)));
    }
};
