// SPDX-License-Identifier: MIT
#include "LocalHttpServer.h"

#include "voice/ServiceHosts.h"

#include <QTcpSocket>

namespace pippet::test {

// Accepts connections on the loopback address, gathers each request's bytes until it is whole,
// records it and sends back a prepared reply. The constructor wires the sockets' signals to
// onReadable, which parses and records the request, picks a reply and hands it to answer.
// Everything runs in Qt signal handlers, so the event loop of the thread that made the server must
// be running while a client waits. Partial input is kept for each socket in m_buffers.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

CannedReply CannedReply::json(int status, const QByteArray& body) {
    return bytes(status, "application/json", body);
}

CannedReply CannedReply::bytes(int status, const QByteArray& contentType, const QByteArray& body) {
    CannedReply reply;
    reply.status = status;
    if (!contentType.isEmpty()) reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    return reply;
}

CannedReply CannedReply::raw(const QByteArray& bytes) {
    CannedReply reply;
    reply.kind = Kind::Raw;
    reply.body = bytes;
    return reply;
}

CannedReply CannedReply::silent() {
    CannedReply reply;
    reply.kind = Kind::Silent;
    return reply;
}

CannedReply CannedReply::close() {
    CannedReply reply;
    reply.kind = Kind::Close;
    return reply;
}

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port; baseUrl reads it back afterwards.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several waiting connections, so take them all.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadable(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                // The buffer is keyed by the socket's address, so it must go before a new socket
                // can reuse that address. Deletion is deferred because this runs inside the
                // socket's own signal.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() {
    m_server.close();
}

QUrl LocalHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void LocalHttpServer::serveAllServices() const {
    const QUrl url = baseUrl();
    ServiceHosts::setCurrent({url, url, url, url, url});
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    RecordedRequest request;
    // Splitting at the newline leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Without the header this is 0, so the request is complete at the blank line. With the blank
    // line at offset 100 and a length of 20, parsing waits for 124 bytes.
    length = request.header("Content-Length").toLongLong();
    if (buffer.size() < headerEnd + 4 + length) return;  // the body is still on its way
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.append(request);
    // A responder wins over the queue and leaves it untouched; the fallback serves when neither
    // applies.
    CannedReply reply = m_fallback;
    if (m_responder) {
        reply = m_responder(request);
    } else if (!m_replies.empty()) {
        reply = m_replies.front();
        m_replies.pop_front();
    }
    answer(socket, reply);
}

void LocalHttpServer::answer(QTcpSocket* socket, const CannedReply& reply) {
    switch (reply.kind) {
        case CannedReply::Kind::Silent:
            // The socket stays open, so the client waits until it gives up itself.
            return;
        case CannedReply::Kind::Close:
            socket->disconnectFromHost();
            return;
        case CannedReply::Kind::Raw:
            socket->write(reply.body);
            // Qt sends the bytes still waiting to be written before it closes.
            socket->disconnectFromHost();
            return;
        case CannedReply::Kind::Http:
            break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

}  // namespace pippet::test
