// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace pippet {

// One cloud request as the speech clients build it: always a POST with a body.
class HttpRequest {
public:
    using Header = std::pair<QByteArray, QByteArray>;

    explicit HttpRequest(QUrl url) : m_url(std::move(url)) {}

    const QUrl& url() const { return m_url; }

    // Sets a header, replacing any earlier value under the same name (names compare case-insensitively).
    void setHeader(const QByteArray& name, const QByteArray& value) {
        for (Header& header : m_headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
                header.second = value;
                return;
            }
        }
        m_headers.append({name, value});
    }
    QByteArray header(const QByteArray& name) const {
        for (const Header& header : m_headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
        }
        return {};
    }
    const QList<Header>& headers() const { return m_headers; }

    void setBody(QByteArray body) { m_body = std::move(body); }
    const QByteArray& body() const { return m_body; }

    // A value this request carries (the API key) that no message about it may show.
    void addSecret(const QString& secret) { m_secrets.append(secret); }
    const QStringList& secrets() const { return m_secrets; }

private:
    QUrl m_url;
    QList<Header> m_headers;
    QByteArray m_body;
    QStringList m_secrets;
};

}  // namespace pippet
