// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace pippet {

// The update server: one host serves the release manifest, the archives and the download page, over
// https. The host is a build setting (PIPPET_UPDATE_HOST), empty by default: then no request is ever
// made and no update shown. PIPPET_UPDATE_HOST in the environment replaces it, and the PEM file named
// by PIPPET_UPDATE_CA adds certificate authorities for it: how tests reach a server of their own.
namespace UpdateServer {

inline constexpr char userAgent[] = "Pippet";

// "host" or "host:port"; empty when there is no update server.
QString host();
// "https://<host>/version.json".
QUrl versionURL(const QString& host);
// "https://<host>": the download page, and the base of the archives' addresses.
QUrl pageURL(const QString& host);
// "<host>[:<port>]" of an address, as host() is written, to compare the two.
QString hostOf(const QUrl& url);
// Extra authorities to trust, from PIPPET_UPDATE_CA; usually none.
QList<QSslCertificate> extraAuthorities();

}  // namespace UpdateServer
}  // namespace pippet
