// SPDX-License-Identifier: MIT
#pragma once

#include "voice/HttpRequest.h"
#include "voice/VoiceCall.h"
#include "voice/VoiceError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

namespace pippet {

// A 2xx answer with a body: the bytes and the response headers.
struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The header's value (names compare case-insensitively), empty when it is missing.
    QByteArray header(const QByteArray& name) const;
};

// Sends the cloud speech requests on the process-wide session and turns every failure into a
// message that begins with the service's label ("OpenAI", "Gemini", ...).
class HTTP {
public:
    using Reply = std::function<void(VoiceResult<HttpResponse>)>;
    using JsonReply = std::function<void(VoiceResult<QJsonObject>)>;

    static constexpr std::chrono::milliseconds defaultTimeout{60000};

    // How long one exchange may take in all before it fails as timed out.
    static void setTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds timeout();

    // The largest reply body taken in: far beyond any transcript or the speech of one reply, so a
    // broken or hostile server cannot fill the memory. A larger one fails as too large.
    static constexpr qint64 defaultMaxReplyBytes = 64LL << 20;
    static void setMaxReplyBytes(qint64 bytes);

    // Session thread only (inside VoiceCall::start's work); `done` runs there too, exactly once.
    static void send(const HttpRequest& request, const QString& label, const VoiceCall& call, Reply done);
    // send, then the body must be a JSON object.
    static void json(const HttpRequest& request, const QString& label, const VoiceCall& call, JsonReply done);

    // The value when it is a JSON text, else "<label>: the response contains no transcript.".
    static VoiceResult<QString> string(const QJsonValue& value, const QString& label);

    // The short explanation in an error response body, at most 300 characters and "…".
    static QString errorMessage(const QByteArray& body);
};

}  // namespace pippet
