// SPDX-License-Identifier: MIT
#include "voice/HTTP.h"

#include "voice/HttpSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace pippet {

namespace {

// Posts one request on the shared session thread and turns the result into either a response or an
// error message that starts with the label. send() checks the headers and the cancel state, then
// starts the exchange; its timer, redirect check and size check each mark the shared Outcome
// before they abort the reply. The finished handler fills in the rest, and interpret() decides
// what the caller gets. json() adds a parse on top of send(). Both limits are atomics read when an
// exchange starts, so a later change affects only later exchanges.
std::atomic<long long> timeoutMs{HTTP::defaultTimeout.count()};
std::atomic<qint64> maxReplyBytes{HTTP::defaultMaxReplyBytes};

constexpr int maxDetailLength = 300;
// Shorter values are no real key, and hiding them would garble the message.
constexpr int minSecretLength = 6;

// What the session saw of one exchange.
struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    // This flag and the two below are set before abort(), because the reply's own error then says
    // only that the operation was cancelled.
    bool timedOut = false;
    bool redirectRefused = false;
    bool tooLarge = false;
    // Stays an invalid QVariant when no status line arrived, which isTransportFailure() and
    // interpret() both test.
    QVariant status;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

QString redact(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        if (secret.size() >= minSecretLength) text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

// The explanation before trimming and shortening (the first matching rule wins).
QString extractDetail(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        const QJsonValue error = object.value(QLatin1String("error"));
        // An error object without a text message is not final: the search goes on to "detail" and
        // "message".
        if (error.isObject() && error.toObject().value(QLatin1String("message")).isString())
            return error.toObject().value(QLatin1String("message")).toString();
        if (error.isString()) return error.toString();
        const QJsonValue detail = object.value(QLatin1String("detail"));
        if (detail.isObject() && detail.toObject().value(QLatin1String("message")).isString())
            return detail.toObject().value(QLatin1String("message")).toString();
        if (detail.isString()) return detail.toString();
        if (detail.isArray()) {
            const QJsonArray list = detail.toArray();
            // all_of is true for an empty list, so "detail": [] ends here with an empty text and
            // the final message is just "HTTP 422", not the raw body.
            const bool allObjects =
                std::all_of(list.begin(), list.end(), [](const QJsonValue& item) { return item.isObject(); });
            if (allObjects) {
                // A validation error list decides on its own, even when it holds no message.
                QStringList messages;
                for (const QJsonValue& item : list) {
                    const QJsonValue msg = item.toObject().value(QLatin1String("msg"));
                    if (msg.isString()) messages.append(msg.toString());
                }
                // For example [{"msg": "a"}, {"loc": 1}, {"msg": "b"}] gives "a; b".
                return messages.join(QStringLiteral("; "));
            }
        }
        const QJsonValue message = object.value(QLatin1String("message"));
        if (message.isString()) return message.toString();
    }
    // Reached for a body that is not a JSON object, such as an HTML page, and for an object with
    // none of the known members.
    return QString::fromUtf8(body);
}

// At most 300 user-perceived characters, then "…".
QString shorten(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // A text of 5 characters stops at count 5 when the finder returns -1. One of exactly 300 stops
    // with the position at its end and comes back unchanged, and one of 301 is cut after the
    // 300th.
    int count = 0;
    while (count < maxDetailLength && finder.toNextBoundary() != -1) ++count;
    const qsizetype end = finder.position();
    if (count < maxDetailLength || end < 0 || end >= text.size()) return text;
    return text.left(end) + QChar(0x2026);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isTransportFailure(const Outcome& outcome) {
    if (outcome.error == QNetworkReply::NoError) return false;
    // Errors Qt derives from a status (or from following one) arrive with it; a lost connection or
    // broken framing failed on the way, even after a status line.
    if (!outcome.status.isValid()) return true;
    // Qt numbers its network-layer errors below 100. A 404 arrives as ContentNotFoundError (203)
    // and is left to the status check, while a connection closed during the body is
    // RemoteHostClosedError (2) and counts as a transport failure.
    const int code = outcome.error;
    return code < 100 || outcome.error == QNetworkReply::ProtocolFailure;
}

VoiceResult<HttpResponse> interpret(const Outcome& outcome, const QString& label,
                                    const QStringList& secrets) {
    const QString prefix = label + QStringLiteral(": ");
    // The flags come before the transport check, because an aborted reply also carries an error
    // and would otherwise be reported with Qt's cancel text. A cancel by the caller sets no flag
    // and does end up there.
    if (outcome.timedOut || outcome.error == QNetworkReply::TimeoutError)
        return VoiceError{prefix + QStringLiteral("the request timed out.")};
    if (outcome.redirectRefused)
        return VoiceError{prefix + QStringLiteral("Redirect to another host refused")};
    if (outcome.tooLarge) return VoiceError{prefix + QStringLiteral("the response is too large.")};
    if (isTransportFailure(outcome)) return VoiceError{redact(prefix + outcome.errorString, secrets)};
    bool isNumber = false;
    const int status = outcome.status.toInt(&isNumber);
    // Also catches a reply that finished without an error but has no status, since toInt() then
    // leaves isNumber false.
    if (!isNumber || status < 100 || status > 999)
        return VoiceError{prefix + QStringLiteral("invalid response.")};
    if (status < 200 || status > 299) {
        // Secrets are hidden before the text is cut: a key split at the 300th character would no
        // longer match and its first part would show.
        const QString detail = shorten(redact(extractDetail(outcome.body).trimmed(), secrets));
        QString message = prefix + QStringLiteral("HTTP ") + QString::number(status);
        if (!detail.isEmpty()) message += QStringLiteral(", ") + detail;
        return VoiceError{message};
    }
    // A success without a body, such as a 204, is a failure here, so callers can rely on a
    // non-empty body.
    if (outcome.body.isEmpty()) return VoiceError{prefix + QStringLiteral("empty response.")};
    return HttpResponse{status, outcome.body, outcome.headers};
}

// A CR, LF or NUL in a header value would end the header early and smuggle in others.
bool isSafeHeaderValue(const QByteArray& value) {
    return std::none_of(value.begin(), value.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

QByteArray HttpResponse::header(const QByteArray& name) const {
    // The first match wins when a name occurs twice, and a header with an empty value looks the
    // same as a missing one.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

void HTTP::setMaxReplyBytes(qint64 bytes) {
    maxReplyBytes = bytes;
}

void HTTP::setTimeout(std::chrono::milliseconds timeout) {
    timeoutMs = timeout.count();
}

std::chrono::milliseconds HTTP::timeout() {
    return std::chrono::milliseconds(timeoutMs.load());
}

// The two early failures call done before send() returns; after that the finished handler is the
// only place that calls it, so aborts from the timer, the limits or the caller still report once.
void HTTP::send(const HttpRequest& request, const QString& label, const VoiceCall& call, Reply done) {
    Q_ASSERT(QThread::currentThread() == HttpSession::sessionThread());
    const QString prefix = label + QStringLiteral(": ");
    for (const auto& header : request.headers()) {
        if (!isSafeHeaderValue(header.first) || !isSafeHeaderValue(header.second)) {
            done(VoiceError{prefix + QStringLiteral("invalid request header.")});
            return;
        }
    }
    if (call.isCancelled()) {
        done(VoiceError{prefix + QStringLiteral("Operation canceled")});
        return;
    }

    QNetworkRequest networkRequest(request.url());
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto& [name, value] : request.headers()) networkRequest.setRawHeader(name, value);
    QNetworkReply* reply = HttpSession::manager().post(networkRequest, request.body());

    // Shared by the handlers below, so it lives as long as any of them does.
    auto outcome = std::make_shared<Outcome>();
    // A child of the reply, so it is deleted with it and the finished handler can find it again.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, outcome] {
        outcome->timedOut = true;
        reply->abort();
    });
    // Started once and never restarted by progress, so it limits the whole exchange including
    // redirects, not just idle time.
    timer->start(timeout());

    // Follow a redirect only within the same service: the key must not reach another host.
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, outcome, origin = request.url()](const QUrl& to) {
                         // Compared with the URL first requested, not the previous hop, so a chain
                         // of redirects cannot drift away step by step. A relative target such as
                         // /v2 is resolved against that URL first.
                         if (sameOrigin(origin, origin.resolved(to))) {
                             // Under the user-verified policy Qt waits for this signal before it
                             // follows the redirect.
                             emit reply->redirectAllowed();
                         } else {
                             outcome->redirectRefused = true;
                             reply->abort();
                         }
                     });

    // The body is stopped as soon as it grows past the limit, not read whole and judged after.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, outcome, limit = maxReplyBytes.load()](qint64 received, qint64 total) {
                         // A declared length over the limit stops the transfer early; total is -1
                         // when the length is unknown, and then only the received count matters. A
                         // body of exactly the limit passes.
                         if ((received > limit || total > limit) && !outcome->tooLarge) {
                             outcome->tooLarge = true;
                             reply->abort();
                         }
                     });

    // The abort hook may be called after the reply is deleted; the QPointer is null by then and
    // the hook does nothing.
    QPointer<QNetworkReply> guard(reply);
    call.setAbort([guard] {
        if (guard) guard->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, outcome, call, label, secrets = request.secrets(), done = std::move(done)] {
                         // The exchange is over, so the hook is cleared before done runs.
                         call.setAbort({});
                         // The reply and its timer live on until the event loop deletes them, so
                         // the timer is stopped here.
                         if (auto* timer = reply->findChild<QTimer*>()) timer->stop();
                         outcome->error = reply->error();
                         outcome->errorString = reply->errorString();
                         outcome->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                         // An aborted reply is already closed, and reading from it would only make
                         // Qt print a warning.
                         if (reply->isOpen()) outcome->body = reply->readAll();
                         outcome->headers = reply->rawHeaderPairs();
                         // Deletion is deferred because this code runs inside a signal of the
                         // reply itself.
                         reply->deleteLater();
                         done(interpret(*outcome, label, secrets));
                     });
}

void HTTP::json(const HttpRequest& request, const QString& label, const VoiceCall& call, JsonReply done) {
    send(request, label, call, [label, done = std::move(done)](VoiceResult<HttpResponse> response) {
        if (!response) {
            done(response.error());
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response->body, &parseError);
        // An array or a bare value at the top level is refused even when it is valid JSON.
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            done(VoiceError{label + QStringLiteral(": unexpected response format.")});
            return;
        }
        done(document.object());
    });
}

VoiceResult<QString> HTTP::string(const QJsonValue& value, const QString& label) {
    if (value.isString()) return value.toString();
    return VoiceError{label + QStringLiteral(": the response contains no transcript.")};
}

// Picks and shortens the text as interpret() does, but gets no secrets and so replaces none.
QString HTTP::errorMessage(const QByteArray& body) {
    return shorten(extractDetail(body).trimmed());
}

}  // namespace pippet
