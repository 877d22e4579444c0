// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace pippet {

// The update server's release manifest ("version.json"). Read strictly: "version" must be a string,
// the optional keys strings or null; unknown keys are ignored.
struct Release {
    QString version;                  // "1.4", "1.4.2"
    std::optional<QString> zip;       // the archive's file name on the server
    std::optional<QString> sha256;    // the archive's SHA-256, 64 hex digits in either case
    std::optional<QString> minMacOS;  // read and validated; no system here is macOS, so it never holds back
    std::optional<QString> minGlibc;  // the lowest C library that runs the release, dotted numbers

    bool operator==(const Release&) const = default;

    // The release, or why the body is not one.
    static std::variant<Release, QString> decode(const QByteArray& body);

    // "https://<host>/download/<zip>"; none when zip is missing, empty or holds a "/".
    std::optional<QUrl> url(const QString& host) const;
    // Two or three dot-separated numbers, and a checksum that is absent, empty or 64 hex digits.
    bool isWellFormed() const;
    // Whether this system can run it: the C library is at least minGlibc (numbers compared in order,
    // missing ones counting as 0; a value without numbers holds nothing back).
    bool isSupportedHere(const QString& glibcVersion) const;
};

// Whether `candidate` is a later version than `current`, runs of digits compared as numbers (1.10 is
// later than 1.9).
bool isNewerVersion(const QString& candidate, const QString& current);

}  // namespace pippet
