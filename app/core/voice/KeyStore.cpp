// SPDX-License-Identifier: MIT
#include "voice/KeyStore.h"

#include "shared/FileIO.h"
#include "shared/Support.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace pippet {

namespace {

constexpr mode_t privateMode = 0600;
constexpr std::size_t maxKeysBytes = 1 << 20;  // a handful of keys; anything larger is not ours

// The stored keys: the text members of the stored object. A member of another kind is dropped
// alone, so one damaged entry never costs the others; a file that is no object counts as empty.
QJsonObject readKeys() {
    const auto bytes = readFile(Support::keys(), maxKeysBytes);
    if (!bytes) return {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    if (!document.isObject()) return {};
    QJsonObject keys = document.object();
    for (auto it = keys.begin(); it != keys.end();) {
        if (it.value().isString())
            ++it;
        else
            it = keys.erase(it);
    }
    return keys;
}

}  // namespace

QString KeyStore::get(std::optional<KeyProvider> provider) {
    if (!provider) return {};
    return readKeys().value(provider->rawValue()).toString();
}

void KeyStore::set(KeyProvider provider, const QString& key) {
    QJsonObject keys = readKeys();
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        keys.remove(provider.rawValue());
    } else {
        keys.insert(provider.rawValue(), trimmed);
    }
    Support::ensureDir();
    const QByteArray bytes = QJsonDocument(keys).toJson(QJsonDocument::Compact);
    // Created private from its first byte and renamed into place, never widened then narrowed.
    writeFileAtomically(Support::keys(), std::string_view(bytes.constData(), bytes.size()), privateMode);
}

}  // namespace pippet
