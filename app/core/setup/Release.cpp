// SPDX-License-Identifier: MIT
#include "setup/Release.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace pippet {

namespace {

// The integer pieces of a dotted version, in order; pieces that are not numbers are left out.
std::vector<qint64> numbers(const QString& dotted) {
    std::vector<qint64> result;
    for (const QString& piece : dotted.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok);
        // A dropped piece moves the later ones forward: "2.x.5" gives 2 and 5. A number too large
        // for qint64 is dropped too.
        if (ok) result.push_back(value);
    }
    return result;
}

// The first differing number decides, and equal versions pass. For running "2.35" and required
// "2.4", 2 equals 2 and then 35 is above 4, so the answer is true. Numbers after the third are not
// looked at.
bool atLeast(const QString& running, const QString& required) {
    const std::vector<qint64> need = numbers(required);
    if (need.empty()) return true;
    const std::vector<qint64> have = numbers(running);
    for (std::size_t i = 0; i < 3; ++i) {
        const qint64 a = i < have.size() ? have[i] : 0;
        const qint64 b = i < need.size() ? need[i] : 0;
        if (a != b) return a > b;
    }
    return true;
}

}  // namespace

// The QString alternative is the error text. Only the types of the values are checked here; the
// form of the version and checksum is left to isWellFormed().
std::variant<Release, QString> Release::decode(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("the release manifest is not JSON: ") + error.errorString();
    if (!document.isObject()) return QStringLiteral("the release manifest is not a JSON object");
    const QJsonObject object = document.object();
    Release release;
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isString()) return QStringLiteral("the release manifest has no \"version\" text");
    release.version = version.toString();
    // Pairs each optional key with the field it fills, so one loop applies the same rule to them
    // all.
    const std::pair<const char*, std::optional<QString>*> optional[] = {
        {"zip", &release.zip}, {"sha256", &release.sha256}, {"minMacOS", &release.minMacOS},
        {"minGlibc", &release.minGlibc}};
    for (const auto& [key, field] : optional) {
        const QJsonValue value = object.value(QLatin1String(key));
        // A missing or null key leaves the field unset, while an empty string is stored as such;
        // url() and isWellFormed() therefore test for both.
        if (value.isUndefined() || value.isNull()) continue;
        if (!value.isString())
            return QStringLiteral("the release manifest's \"%1\" is not text").arg(QLatin1String(key));
        *field = value.toString();
    }
    return release;
}

std::optional<QUrl> Release::url(const QString& host) const {
    if (!zip || zip->isEmpty() || zip->contains(QLatin1Char('/'))) return std::nullopt;
    QUrl url(QStringLiteral("https://") + host);
    // setPath takes the name as decoded text, so a "?" or "#" in it stays part of the path.
    url.setPath(QStringLiteral("/download/") + *zip);
    if (!url.isValid()) return std::nullopt;
    return url;
}

bool Release::isWellFormed() const {
    static const QRegularExpression versionForm(QStringLiteral("^\\d+(\\.\\d+){1,2}$"));
    static const QRegularExpression digestForm(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!versionForm.match(version).hasMatch()) return false;
    // A true result does not mean there is a checksum; a caller that needs one has to test for it.
    return !sha256 || sha256->isEmpty() || digestForm.match(*sha256).hasMatch();
}

bool Release::isSupportedHere(const QString& glibcVersion) const {
    return !minGlibc || atLeast(glibcVersion, *minGlibc);
}

bool isNewerVersion(const QString& candidate, const QString& current) {
    // Runs of digits compare as numbers (leading zeros aside), everything else character by character.
    qsizetype i = 0, j = 0;
    while (i < candidate.size() && j < current.size()) {
        if (candidate[i].isDigit() && current[j].isDigit()) {
            // Each text has its own end of run, because equal numbers can differ in length, as
            // "04" and "4" do.
            qsizetype a = i, b = j;
            while (a < candidate.size() && candidate[a].isDigit()) ++a;
            while (b < current.size() && current[b].isDigit()) ++b;
            QStringView x = QStringView(candidate).mid(i, a - i), y = QStringView(current).mid(j, b - j);
            while (x.size() > 1 && x.front() == QLatin1Char('0')) x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0')) y = y.mid(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order like text. Nothing is converted, so long runs cannot overflow.
            if (x.size() != y.size()) return x.size() > y.size();
            if (const int order = x.compare(y); order != 0) return order > 0;
            i = a;
            j = b;
            continue;
        }
        // At least one side is not a digit here, so character codes decide: "1.4b" is later than
        // "1.4.1" because "b" sorts after ".".
        if (candidate[i] != current[j]) return candidate[i] > current[j];
        ++i;
        ++j;
    }
    // One text is used up, and the candidate wins only if it has something left. "1.4.0" is thus
    // later than "1.4", while equal texts give false.
    return candidate.size() - i > current.size() - j;
}

}  // namespace pippet
