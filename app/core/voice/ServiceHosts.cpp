// SPDX-License-Identifier: MIT
#include "voice/ServiceHosts.h"

#include <QtGlobal>

#include <mutex>
#include <optional>

#include "common/UrlPolicy.h"

namespace pippet {

namespace {

// Decides which base URL each speech service is called at and builds request URLs from it. The set
// in use is shared by the process: the first current() fills it from the defaults and the
// environment, while setCurrent() replaces it, and both hold the mutex. Callers get a copy, so a
// later replacement does not alter a set they already hold.
std::mutex hostsMutex;
std::optional<ServiceHosts> hostsInUse;

// Returns a reference, so fromEnvironment() can write through it and base() can read through the
// same switch.
QUrl& member(ServiceHosts& hosts, KeyProvider service) {
    switch (service) {
        case KeyProvider::openai:
            return hosts.openai;
        case KeyProvider::gemini:
            return hosts.gemini;
        case KeyProvider::elevenlabs:
            return hosts.elevenlabs;
        case KeyProvider::xai:
            return hosts.xai;
        case KeyProvider::openrouter:
            return hosts.openrouter;
    }
    return hosts.openai;
}

}  // namespace

ServiceHosts ServiceHosts::defaults() {
    return {QUrl(QStringLiteral("https://api.openai.com")),
            QUrl(QStringLiteral("https://generativelanguage.googleapis.com")),
            QUrl(QStringLiteral("https://api.elevenlabs.io")), QUrl(QStringLiteral("https://api.x.ai")),
            QUrl(QStringLiteral("https://openrouter.ai"))};
}

ServiceHosts ServiceHosts::fromEnvironment() {
    ServiceHosts hosts = ServiceHosts::defaults();
    for (KeyProvider service : KeyProvider::allCases()) {
        // The raw value in upper case forms the name: "openai" gives PIPPET_OPENAI_BASE_URL.
        const QByteArray name = "PIPPET_" + service.rawValue().toUpper().toLatin1() + "_BASE_URL";
        const QByteArray value = qgetenv(name.constData());
        if (value.isEmpty()) continue;
        // Strict parsing makes a malformed value an invalid URL instead of a repaired one.
        const QUrl url(QString::fromUtf8(value), QUrl::StrictMode);
        if (ServiceHosts::isAcceptable(url)) {
            member(hosts, service) = url;
        } else {
            qWarning("Pippet: ignoring %s: not an https URL or a local http one", name.constData());
        }
    }
    return hosts;
}

ServiceHosts ServiceHosts::current() {
    std::lock_guard lock(hostsMutex);
    if (!hostsInUse) hostsInUse = fromEnvironment();
    return *hostsInUse;
}

void ServiceHosts::setCurrent(const ServiceHosts& hosts) {
    std::lock_guard lock(hostsMutex);
    hostsInUse = hosts;
}

bool ServiceHosts::isAcceptable(const QUrl& url) {
    return isAllowedServiceUrl(url);
}

QUrl ServiceHosts::base(KeyProvider service) const {
    // member() needs a non-const object, hence the copy in this const method.
    ServiceHosts copy = *this;
    return member(copy, service);
}

QUrl ServiceHosts::url(KeyProvider service, const QString& path, const QString& query) const {
    QUrl result = base(service);
    // A path in the base URL is kept: base path "/proxy/" loses its last slash, and "/v1/x" then
    // gives "/proxy/v1/x". Taking it encoded and setting it in tolerant mode keeps existing
    // percent escapes from being encoded again.
    QString prefix = result.path(QUrl::FullyEncoded);
    if (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    result.setPath(prefix + path, QUrl::TolerantMode);
    // A null string removes the query altogether; an empty but non-null one would leave a lone
    // "?".
    result.setQuery(query.isEmpty() ? QString() : query, QUrl::TolerantMode);
    result.setFragment({});
    return result;
}

}  // namespace pippet
