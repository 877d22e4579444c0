// SPDX-License-Identifier: MIT
// Any body as the update server's release manifest: it reads as a release or as a reason, and what a
// release then says stays consistent: version order is strict, an archive address stays on the server
// under /download/, a well-formed checksum is 64 hex digits.
#include <QByteArray>
#include <QUrl>

#include <cstdint>
#include <variant>

#include "FuzzCheck.h"
#include "setup/Release.h"

using namespace pippet;
using namespace pippet::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = Release::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (const QString* reason = std::get_if<QString>(&decoded)) {
        check(!reason->isEmpty(), "a refusal without a reason");
        return 0;
    }
    const Release& release = std::get<Release>(decoded);
    const QString& version = release.version;
    check(!isNewerVersion(version, version), "a version newer than itself");
    const QString other = QStringLiteral("1.10.2");
    check(!(isNewerVersion(version, other) && isNewerVersion(other, version)), "two versions each newer");
    if (const auto url = release.url(QStringLiteral("updates.example.org"))) {
        check(url->scheme() == QLatin1String("https") && url->host() == QLatin1String("updates.example.org"),
              "an archive address off the server");
        check(url->path().startsWith(QLatin1String("/download/")), "an archive address outside /download/");
    }
    if (release.isWellFormed() && release.sha256 && !release.sha256->isEmpty())
        check(release.sha256->size() == 64, "a well-formed checksum of another length");
    release.isSupportedHere(QStringLiteral("2.36"));
    return 0;
}
