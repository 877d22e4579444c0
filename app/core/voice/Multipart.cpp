// SPDX-License-Identifier: MIT
#include "voice/Multipart.h"

#include <QUuid>

namespace pippet {

namespace {

// Builds a form upload in memory: each part is a delimiter line made of two dashes and the
// boundary, then its headers, a blank line and its content, with CRLF line ends. Body and
// Content-Type header share one boundary, since the receiver splits the parts by it.
QByteArray quoted(const QString& text) {
    return '"' + text.toUtf8() + '"';
}

}  // namespace

Multipart::Multipart()
    : m_boundary(QStringLiteral("Boundary-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {
}

void Multipart::add(const QString& name, const QString& value) {
    m_body += "--" + m_boundary.toUtf8() + "\r\n";
    m_body += "Content-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n";
    m_body += value.toUtf8() + "\r\n";
}

void Multipart::addFile(const QString& name, const QString& fileName, const QString& contentType,
                        const QByteArray& data) {
    m_body += "--" + m_boundary.toUtf8() + "\r\n";
    m_body +=
        "Content-Disposition: form-data; name=" + quoted(name) + "; filename=" + quoted(fileName) + "\r\n";
    m_body += "Content-Type: " + contentType.toUtf8() + "\r\n\r\n";
    m_body += data;
    m_body += "\r\n";
}

void Multipart::attach(HttpRequest& request) const {
    QByteArray finished = m_body;
    // Two more dashes mark the last delimiter: boundary "X" closes with "--X--". Because m_body
    // never gets it, parts can still be added after attach().
    finished += "--" + m_boundary.toUtf8() + "--\r\n";
    request.setBody(std::move(finished));
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + m_boundary.toUtf8());
}

}  // namespace pippet
