// SPDX-License-Identifier: MIT
#include "setup/UpdateServer.h"

#include <QFile>

#ifndef PIPPET_UPDATE_HOST
#define PIPPET_UPDATE_HOST ""
#endif

namespace pippet::UpdateServer {

QString host() {
    const QString configured = qEnvironmentVariable("PIPPET_UPDATE_HOST");
    // A variable that is set but empty counts as unset. Trimming and lower case apply to both
    // sources, since Updater compares this text exactly with hostOf(): " Example.org:8443 "
    // becomes "example.org:8443".
    return (configured.isEmpty() ? QStringLiteral(PIPPET_UPDATE_HOST) : configured).trimmed().toLower();
}

QUrl versionURL(const QString& host) {
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/version.json"));
}

QUrl pageURL(const QString& host) {
    return QUrl(QStringLiteral("https://") + host);
}

QString hostOf(const QUrl& url) {
    const QString name = url.host().toLower();
    return url.port() < 0 ? name : name + QLatin1Char(':') + QString::number(url.port());
}

QList<QSslCertificate> extraAuthorities() {
    const QString path = qEnvironmentVariable("PIPPET_UPDATE_CA");
    if (path.isEmpty()) return {};
    QFile file(path);
    // An unreadable file gives the same empty list as an unset variable, and Updater::get() then
    // keeps the default TLS configuration.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}

}  // namespace pippet::UpdateServer
