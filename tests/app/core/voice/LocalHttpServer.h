// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <deque>
#include <functional>
#include <utility>

class QTcpSocket;

namespace pippet::test {

// One request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // path and query, as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QByteArray path() const {
        return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    }
};

// What the server does with the next request.
struct CannedReply {
    enum class Kind { Http, Raw, Silent, Close };
    Kind kind = Kind::Http;
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static CannedReply json(int status, const QByteArray& body);
    static CannedReply bytes(int status, const QByteArray& contentType, const QByteArray& body);
    // Sent as they are, then the connection closes.
    static CannedReply raw(const QByteArray& bytes);
    // Never answers.
    static CannedReply silent();
    // Closes the connection without a word.
    static CannedReply close();

    CannedReply withHeader(const QByteArray& name, const QByteArray& value) const {
        CannedReply copy = *this;
        copy.headers.append({name, value});
        return copy;
    }
};

// An HTTP/1.1 server on 127.0.0.1 (ephemeral port) that records every request and answers with
// the canned replies in order (a 500 once they run out). Runs on the test's thread.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    quint16 port() const { return m_server.serverPort(); }
    QUrl baseUrl() const;
    // Points every cloud speech service at this server.
    void serveAllServices() const;

    void enqueue(CannedReply reply) { m_replies.push_back(std::move(reply)); }
    // The answer once the queue is empty (a 500 until set). Qt sends a request again when the
    // connection drops before any response, so failures of that kind must repeat.
    void setFallback(CannedReply reply) { m_fallback = std::move(reply); }
    // Answers from the request itself, for exchanges that overlap.
    void setResponder(std::function<CannedReply(const RecordedRequest&)> responder) {
        m_responder = std::move(responder);
    }
    const QList<RecordedRequest>& requests() const { return m_requests; }

private:
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const CannedReply& reply);

    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::deque<CannedReply> m_replies;
    CannedReply m_fallback = CannedReply::json(500, R"({"error":"no reply queued"})");
    QList<RecordedRequest> m_requests;
    std::function<CannedReply(const RecordedRequest&)> m_responder;
    // Last, so it goes first: its sockets still report to the members above while they close.
    QTcpServer m_server;
};

}  // namespace pippet::test
