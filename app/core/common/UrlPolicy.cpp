// SPDX-License-Identifier: MIT
#include "common/UrlPolicy.h"

#include <QHostAddress>

namespace pippet {

// Accepts https with a non-empty host, and http only when the host is localhost or parses as a
// loopback address; no name is looked up.
bool isAllowedServiceUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    if (url.host() == QLatin1String("localhost")) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

}  // namespace pippet
