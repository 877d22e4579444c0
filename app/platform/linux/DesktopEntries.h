// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace pippet {

// What a desktop entry (.desktop file) says about an application.
struct DesktopEntry {
    QString name;  // in the first of the given languages that has one
    QString icon;  // an icon theme name or an absolute path

    bool operator==(const DesktopEntry&) const = default;
};

// Finds the desktop entry of the application that owns a window, by its WM_CLASS: a file named
// after the class or instance, else one whose StartupWMClass names it. Answers are cached.
class DesktopEntries {
public:
    // The XDG application folders and the user's languages ("de_DE", "de") by default.
    DesktopEntries();
    DesktopEntries(QStringList folders, QStringList languages);

    std::optional<DesktopEntry> find(const QString& appClass, const QString& appInstance);

    // The [Desktop Entry] group of a file; nothing when it has no name.
    static std::optional<DesktopEntry> parse(const QByteArray& text, const QStringList& languages);

private:
    std::optional<DesktopEntry> read(const QString& path) const;

    QStringList m_folders;
    QStringList m_languages;
    std::map<QString, std::optional<DesktopEntry>> m_cache;
};

}  // namespace pippet
