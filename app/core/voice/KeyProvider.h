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

// What the provider enums (KeyProvider, STTProvider, TTSProvider) share.
namespace Providers {

// The case of `Provider` whose raw value is exactly `raw` (case-sensitive), else none.
template <typename Provider>
std::optional<Provider> fromRawValue(QStringView raw) {
    for (Provider provider : Provider::allCases()) {
        if (provider.rawValue() == raw) return provider;
    }
    return std::nullopt;
}

// A JSON string naming a case by its raw value; anything else is none.
template <typename Provider>
std::optional<Provider> fromJson(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return fromRawValue<Provider>(value.toString());
}

// The key of a speech provider (STTProvider, TTSProvider): one per cloud service, none for `system`.
template <typename Speech>
std::optional<KeyProvider> keyOf(typename Speech::Case speech) {
    switch (speech) {
        case Speech::system:
            return std::nullopt;
        case Speech::openai:
            return KeyProvider::openai;
        case Speech::gemini:
            return KeyProvider::gemini;
        case Speech::elevenlabs:
            return KeyProvider::elevenlabs;
        case Speech::xai:
            return KeyProvider::xai;
        case Speech::openrouter:
            return KeyProvider::openrouter;
    }
    return std::nullopt;
}

}  // namespace Providers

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
