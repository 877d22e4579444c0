// SPDX-License-Identifier: MIT
#include "voice/KeyStore.h"

#include "shared/FileIO.h"
#include "shared/Support.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace pippet {

namespace {

constexpr mode_t privateMode = 0600;

// The stored object; anything but an object of texts counts as empty.
QJsonObject readKeys() {
    const auto bytes = readFile(Support::keys());
    if (!bytes) return {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    if (!document.isObject()) return {};
    const QJsonObject keys = document.object();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!it.value().isString()) return {};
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
