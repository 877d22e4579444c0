// SPDX-License-Identifier: MIT
#include "voice/CloudRequest.h"

#include "voice/ServiceHosts.h"

#include <QJsonDocument>

#include <algorithm>

namespace pippet {

HttpRequest CloudRequest::make(KeyProvider service, const QString& path, const QString& query) {
    return HttpRequest(ServiceHosts::current().url(service, path, query));
}

// Callers pass a trimmed key, so one made only of spaces arrives empty and gets the first message.
// The result is ready to hand to a caller's callback; the title only prefixes the text.
std::optional<VoiceError> CloudRequest::keyProblem(const QString& title, const QString& key) {
    if (key.isEmpty()) return VoiceError{title + QStringLiteral(": API key is missing.")};
    // A control character (a line break inside a pasted key) would break the request's headers.
    const bool hasControl = std::any_of(key.begin(), key.end(),
                                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (hasControl) return VoiceError{title + QStringLiteral(": API key contains invalid characters.")};
    return std::nullopt;
}

void CloudRequest::setBearer(HttpRequest& request, const QString& key) {
    request.setHeader("Authorization", "Bearer " + key.toUtf8());
    // Registers the bare key, without the "Bearer " prefix that the header value carries.
    request.addSecret(key);
}

// Differs from setBearer only in the header: the key stands there alone, with no scheme word
// before it.
void CloudRequest::setKeyHeader(HttpRequest& request, const QByteArray& name, const QString& key) {
    request.setHeader(name, key.toUtf8());
    request.addSecret(key);
}

void CloudRequest::setJson(HttpRequest& request, const QJsonObject& body) {
    request.setBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
    request.setHeader("Content-Type", "application/json");
}

}  // namespace pippet
