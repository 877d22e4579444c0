// SPDX-License-Identifier: MIT
#include "session/LoginItem.h"

#include <QDir>
#include <QStringList>
#include <cstdlib>
#include <system_error>

#include "shared/FileIO.h"
#include "shared/Support.h"

namespace pippet::LoginItem {

namespace {

// Keeps one desktop entry in the user's autostart folder in step with the wish to start at login.
// The entry on disk is the only state: enabled() reads it back, setEnabled() writes or deletes it,
// and both take the path from file(), so they agree on it. Before writing, execLine() turns the
// program's path into an Exec value or refuses it. Failures come back as text; an empty optional
// means success.
std::filesystem::path configHome() {
    // Relative values are invalid by the XDG rules and ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        return config;
    return std::filesystem::path(QDir::homePath().toStdString()) / ".config";
}

QString describe(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

}  // namespace

std::filesystem::path file() {
    return configHome() / "autostart" / (std::string(Support::bundleID) + ".desktop");
}

// A missing or unreadable entry counts as off, and one with no line switching it off counts as on.
bool enabled() {
    const auto text = readFile(file());
    if (!text) return false;
    const QStringList lines =
        QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())).split('\n');
    for (QString line : lines) {
        // Lets "Hidden = true" match as well as "Hidden=true".
        line.remove(' ');
        line = line.trimmed();
        if (line.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0 ||
            line.compare(QLatin1String("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

std::optional<QString> execLine(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    QString quoted;
    bool needsQuotes = false;
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
        if (reserved.contains(c)) needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // Each character that gets a backslash above is also in `reserved`, so an unquoted path never
    // needed one.
    QString arg = needsQuotes ? '"' + quoted + '"' : program;
    // GLib looks the program up before it turns "%%" back into "%", so it would start nothing from a
    // path holding one: a shell that is always there starts it instead.
    if (program.contains('%')) arg.prepend(QLatin1String(R"(/bin/sh -c "exec \"\$0\"" )"));
    // Field codes start with "%"; then the string-value escape doubles every backslash.
    arg.replace('%', QLatin1String("%%"));
    // Last, so that backslashes from the quoting and the shell prefix are doubled too: /opt/a$b is
    // quoted as "/opt/a\$b" and written as "/opt/a\\$b".
    arg.replace('\\', QLatin1String("\\\\"));
    return arg;
}

std::optional<QString> setEnabled(bool on, const QString& program) {
    const auto path = file();
    std::error_code error;
    if (!on) {
        std::filesystem::remove(path, error);  // already absent is fine
        if (error) return describe(error);
        return std::nullopt;
    }
    // Both path checks come before the disk is touched, so a refused path leaves an existing entry
    // as it was.
    if (program.isEmpty()) return QStringLiteral("the program's own path is unknown");
    const auto exec = execLine(program);
    if (!exec) return QStringLiteral("the program's path cannot be written in a desktop entry");
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return describe(error);
    // One arg() call fills both places: with chained calls, a "%2" within the path would be taken
    // for the icon's place.
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Pippet\n"
                              "Comment=Desktop companion for Claude Code\n"
                              "Exec=%1\n"
                              "Icon=%2\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(*exec, QLatin1String(Support::bundleID.data(), Support::bundleID.size()));
    if (!writeFileAtomically(path, entry.toStdString()))
        return QStringLiteral("cannot write ") + QString::fromStdString(path.string());
    return std::nullopt;
}

}  // namespace pippet::LoginItem
