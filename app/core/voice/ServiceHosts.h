// SPDX-License-Identifier: MIT
#pragma once

#include "voice/KeyProvider.h"

#include <QString>
#include <QUrl>

namespace pippet {

// Where each cloud speech service is reached: one base URL (scheme, host, port) per service.
// The defaults are the services' own https hosts. PIPPET_<SERVICE>_BASE_URL (OPENAI, GEMINI,
// ELEVENLABS, XAI, OPENROUTER) replaces one, read once on first use; tests may set all of them.
// An override must be https, or plain http to this machine, so a key never travels in the clear.
struct ServiceHosts {
    QUrl openai;
    QUrl gemini;
    QUrl elevenlabs;
    QUrl xai;
    QUrl openrouter;

    static ServiceHosts defaults();
    // The defaults with the acceptable overrides from the environment as it is now.
    static ServiceHosts fromEnvironment();
    // What the clients use: fromEnvironment() as it was on first use, or what setCurrent() set.
    static ServiceHosts current();
    static void setCurrent(const ServiceHosts& hosts);
    // Whether `url` may serve as a base URL: https, or http to a loopback address.
    static bool isAcceptable(const QUrl& url);

    QUrl base(KeyProvider service) const;
    // The base URL with `path` (already percent-encoded where needed) and an optional query.
    QUrl url(KeyProvider service, const QString& path, const QString& query = {}) const;
};

}  // namespace pippet
