// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace pippet::test {

// A small HTTP server on 127.0.0.1 playing the icon server: it answers each path as told, or holds
// the request open until the test releases it, and remembers what was asked and when clients hung up.
class IconServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool hold = false;           // keep the request open until release()
        qint64 declaredLength = -1;  // Content-Length to claim; -1: the body's size
        bool omitLength = false;     // no Content-Length: the body ends when the connection closes
    };

    bool start() {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) accept(socket);
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void answer(const QString& path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    // Paths in the order the requests arrived.
    const QStringList& requests() const { return m_requests; }
    // Whether the client closed the held request for `path`.
    bool abandoned(const QString& path) const { return m_abandoned.contains(path); }

    void release(const QString& path, const Answer& answer) {
        if (QTcpSocket* socket = m_held.take(path)) reply(socket, answer);
    }

private:
    void accept(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            if (buffer->contains("\r\n\r\n")) return;  // one request per connection
            buffer->append(socket->readAll());
            if (!buffer->contains("\r\n\r\n")) return;
            const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
            m_requests.append(path);
            const Answer answer = m_answers.value(path, Answer{404, "missing"});
            if (!answer.hold) {
                reply(socket, answer);
                return;
            }
            m_held.insert(path, socket);
            QObject::connect(socket, &QTcpSocket::disconnected, socket,
                             [this, path] { m_abandoned.insert(path); });
        });
    }

    static void reply(QTcpSocket* socket, const Answer& answer) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        if (!answer.omitLength)
            head +=
                "Content-Length: " +
                QByteArray::number(answer.declaredLength >= 0 ? answer.declaredLength : answer.body.size()) +
                "\r\n";
        socket->write(head + "\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QHash<QString, QPointer<QTcpSocket>> m_held;
    QSet<QString> m_abandoned;
};

}  // namespace pippet::test
