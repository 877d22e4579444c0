// SPDX-License-Identifier: MIT
#pragma once

#include "voice/HttpRequest.h"
#include "voice/KeyProvider.h"
#include "voice/VoiceError.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace pippet {

// What every cloud speech request shares: the service's URL, the key header, a JSON body.
class CloudRequest {
public:
    // A POST to `path` (already percent-encoded where needed) on the service's configured host.
    static HttpRequest make(KeyProvider service, const QString& path, const QString& query = {});

    // Why `key` cannot be sent, as "<title>: ..."; none when it can.
    static std::optional<VoiceError> keyProblem(const QString& title, const QString& key);

    // "Authorization: Bearer <key>".
    static void setBearer(HttpRequest& request, const QString& key);
    // The key under a header of its own ("x-goog-api-key", "xi-api-key").
    static void setKeyHeader(HttpRequest& request, const QByteArray& name, const QString& key);
    // The object serialised compactly, as "application/json".
    static void setJson(HttpRequest& request, const QJsonObject& body);
};

}  // namespace pippet
