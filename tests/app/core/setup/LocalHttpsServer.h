// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <filesystem>
#include <utility>

namespace pippet::test {

// An https server on 127.0.0.1 with a certificate from a throwaway authority made for it
// (tests/e2e/make-test-ca), answering GET requests by path from canned replies (404 otherwise).
// Runs on the test's thread: spin the event loop while a client talks to it.
class LocalHttpsServer {
public:
    // `read` writes the Content-Length and Connection lines itself, so `headers` needs just what a
    // test adds.
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    struct Request {
        // The target as sent, query included: `GET /a?b=1 HTTP/1.1` gives `/a?b=1`, and a route
        // matches it byte for byte.
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
    };

    explicit LocalHttpsServer(const std::filesystem::path& dir) {
        const QString folder = QString::fromStdString(dir.string());
        // Blocks until the script ends. This and the other early return leave `m_ok` false, so a
        // test has to ask `ok()` before it uses the server.
        if (QProcess::execute(QStringLiteral(PIPPET_SOURCE_DIR "/tests/e2e/make-test-ca"), {folder}) != 0) return;
        m_authority = QSslCertificate::fromPath(folder + QStringLiteral("/ca.pem"));
        QFile key(folder + QStringLiteral("/server.key"));
        if (!key.open(QIODevice::ReadOnly)) return;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(QSslCertificate::fromPath(folder + QStringLiteral("/server.pem")));
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            // One signal can stand for several waiting connections, so take them until none is
            // left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is named, so the system picks a free one, which `host()` then reports.
        m_ok = !m_authority.isEmpty() && m_server.listen(QHostAddress::LocalHost);
    }

    bool ok() const { return m_ok; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    const QList<QSslCertificate>& authority() const { return m_authority; }
    // A second reply for the same path replaces the first.
    void route(const QByteArray& path, Reply reply) { m_routes.insert(path, std::move(reply)); }
    const QList<Request>& requests() const { return m_requests; }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A request can arrive in pieces: its bytes gather per socket until the blank line that
        // ends the headers.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // `buffer` refers into this hash and must not be used from here on; `lines` holds its own
        // copies.
        m_buffers.remove(socket);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        m_requests.append(request);
        const Reply reply = m_routes.value(request.path, Reply{404, "not found", {}});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: " +
                          QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n" + reply.body);
        // Closes once the bytes written above have gone out.
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QList<QSslCertificate> m_authority;
    QHash<QByteArray, Reply> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    bool m_ok = false;
};

}  // namespace pippet::test
