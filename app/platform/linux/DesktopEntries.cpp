// SPDX-License-Identifier: MIT
#include "platform/linux/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

namespace pippet {

namespace {

// Finds the name and icon of the application behind a window from its class and instance. find()
// first tries files named after either one, folder by folder, then scans the folders for a
// matching StartupWMClass; both ways end in parse(), and a file without a name counts as no match.
// The language list, most specific first, picks among translated names. Hits and misses alike stay
// in the cache for the object's life, so files installed later go unnoticed for a pair already
// asked about. The cache has no lock, so calls to find() must not overlap.
QStringList userLanguages() {
    const QString name = QLocale::system().name();  // "de_DE"
    QStringList result{name};
    const qsizetype underscore = name.indexOf(u'_');
    if (underscore > 0) result << name.left(underscore);
    return result;
}

// Values may hold the escapes \s, \n, \t, \r and \\.
QString unescape(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end stands for itself. Before an unlisted character it is
        // dropped, so \; becomes a plain semicolon.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            result += u' ';
        else if (next == u'n')
            result += u'\n';
        else if (next == u't')
            result += u'\t';
        else if (next == u'r')
            result += u'\r';
        else
            result += next;
    }
    return result;
}

}  // namespace

DesktopEntries::DesktopEntries()
    : DesktopEntries(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation),
                     userLanguages()) {}

DesktopEntries::DesktopEntries(QStringList folders, QStringList languages)
    : m_folders(std::move(folders)), m_languages(std::move(languages)) {}

std::optional<DesktopEntry> DesktopEntries::parse(const QByteArray& text, const QStringList& languages) {
    bool inMain = false;
    QString plainName;
    std::map<QString, QString> localized;
    DesktopEntry entry;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Other groups, such as those for desktop actions, have Name and Icon keys of their
            // own, which would otherwise overwrite the application's.
            inMain = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMain) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescape(line.mid(equals + 1).trimmed());
        // For Name[de], 8 characters long, mid(5, 2) cuts out "de". A repeated key replaces the
        // earlier value.
        if (key == QStringLiteral("Name"))
            plainName = value;
        else if (key.startsWith(QStringLiteral("Name[")) && key.endsWith(u']'))
            localized[key.mid(5, key.size() - 6)] = value;
        else if (key == QStringLiteral("Icon"))
            entry.icon = value;
    }
    // The order of the languages decides, not the order in the file: with de_DE and de, a file
    // that has only Name[de] gives that one. Empty translations are passed over.
    for (const QString& language : languages) {
        const auto found = localized.find(language);
        if (found != localized.end() && !found->second.isEmpty()) {
            entry.name = found->second;
            break;
        }
    }
    if (entry.name.isEmpty()) entry.name = plainName;
    if (entry.name.isEmpty()) return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntries::read(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads at most 256 KiB, so an oversized file costs little; keys beyond that are not seen.
    return parse(file.read(256 * 1024), m_languages);
}

std::optional<DesktopEntry> DesktopEntries::find(const QString& appClass, const QString& appInstance) {
    // The line break keeps pairs apart that would otherwise join to the same key, such as "ab"
    // with "c" and "a" with "bc".
    const QString key = appClass + u'\n' + appInstance;
    if (const auto cached = m_cache.find(key); cached != m_cache.end()) return cached->second;

    std::optional<DesktopEntry> result;
    QStringList stems;
    // Instance before class, exact spelling before lower case: instance "firefox" and class
    // "Firefox" give the stems firefox, Firefox. A stem with a slash could lead out of the folder,
    // so it is skipped.
    for (const QString& stem : {appInstance, appClass, appInstance.toLower(), appClass.toLower()})
        if (!stem.isEmpty() && !stem.contains(u'/') && !stems.contains(stem)) stems << stem;
    // Folders are the outer loop, so an earlier folder wins whichever stem matches there.
    for (const QString& folder : m_folders) {
        for (const QString& stem : stems) {
            result = read(folder + u'/' + stem + QStringLiteral(".desktop"));
            if (result) break;
        }
        if (result) break;
    }
    // Files named otherwise (org.gnome.Terminal.desktop) say which class they start.
    for (qsizetype i = 0; !result && i < m_folders.size(); ++i) {
        const QDir dir(m_folders[i]);
        for (const QString& fileName : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            QFile file(dir.filePath(fileName));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = file.read(256 * 1024);
            // A plain byte search spares parsing files that don't have the key; only its first
            // occurrence counts.
            const qsizetype at = text.indexOf("StartupWMClass=");
            if (at < 0) continue;
            const qsizetype end = text.indexOf('\n', at);
            // The key with its equals sign is 15 bytes: found at 40 with the line break at 60, the
            // value is the 5 bytes from 55. Without a line break it runs to the end of the text.
            const QString startup =
                QString::fromUtf8(text.mid(at + 15, end < 0 ? -1 : end - at - 15)).trimmed();
            // An empty value would match any window whose class or instance is empty.
            if (startup.isEmpty()) continue;
            if (startup.compare(appClass, Qt::CaseInsensitive) == 0 ||
                startup.compare(appInstance, Qt::CaseInsensitive) == 0) {
                result = parse(text, m_languages);
                if (result) break;
            }
        }
    }
    m_cache[key] = result;
    return result;
}

}  // namespace pippet
