// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace pippet {

struct Catalog;

// Brings what pipctl and Claude Code read from the data directory up to date with the install tree
// at every launch, and keeps "app.pid" while the application runs. Main thread, synchronous; every
// failure is swallowed, and only the helper copy reports one, on standard error: once, and again when
// its reason changes or after the copy worked in between.
class Installer {
public:
    Installer() = delete;

    // Creates the data directory's folders; replaces "pipctl" when its bytes differ from the install
    // tree's libexec/pippet/pipctl (through "pipctl.new", mode 0755, renamed into place so a running
    // hook never sees half a program); copies "catalog.json"; writes "emotions.md" from its template
    // with "{{EMOTIONS}}" filled in; seeds "character.md" with the default persona when it is missing.
    static void prepare(const Catalog& catalog);

    // "app.pid": this process's id in decimal digits, no newline. False when it cannot be written
    // (a read-only or full disk): pipctl then sends no session events at all.
    static bool writePid();
    // Removes "app.pid" when it still names this process: a newer instance's file is left alone.
    static void clearPid();

    // The emotions of the catalogue as the prompt lists them: "id char, id char".
    static QString emotionsList(const Catalog& catalog);

    // $XDG_DATA_HOME/dbus-1/services/dev.hollin.pippet.service, through which the session bus (and
    // pipctl when the bus cannot) starts the application.
    static std::filesystem::path activationFile();
    // The service file's text for the program at `exePath`; nothing unless the path is absolute and
    // free of control characters.
    static std::optional<QString> activationFileText(const QString& exePath);
    // Whether the bus may start `program`: not when others could replace it (it, or a folder on its
    // path, writable by other users), or the bus would run their program in our session.
    static bool safeToActivate(const std::filesystem::path& program);
    // Writes the service file (only when its text changes); false when it cannot or must not.
    static bool writeActivationFile(const QString& exePath);
};

}  // namespace pippet
