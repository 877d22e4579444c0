// SPDX-License-Identifier: MIT
#pragma once

#include "voice/HttpRequest.h"

#include <QByteArray>
#include <QString>

namespace pippet {

// A multipart/form-data body under construction.
class Multipart {
public:
    // Boundary "Boundary-" followed by a fresh upper-case UUID.
    Multipart();
    explicit Multipart(QString boundary) : m_boundary(std::move(boundary)) {}

    const QString& boundary() const { return m_boundary; }
    const QByteArray& body() const { return m_body; }

    // One text part.
    void add(const QString& name, const QString& value);
    // One file part with its file name and content type.
    void addFile(const QString& name, const QString& fileName, const QString& contentType,
                 const QByteArray& data);

    // Installs a finished copy of the body and its "Content-Type"; this value stays as it is.
    void attach(HttpRequest& request) const;

private:
    QString m_boundary;
    QByteArray m_body;
};

}  // namespace pippet
