// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

namespace pippet {

// Whether a server we send keys or fetch files from may be reached at `url`: https, or plain http
// only to this machine (localhost or a loopback address), so nothing travels the network in the clear.
bool isAllowedServiceUrl(const QUrl& url);

}  // namespace pippet
