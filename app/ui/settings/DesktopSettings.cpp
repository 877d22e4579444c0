// SPDX-License-Identifier: MIT
#include "settings/DesktopSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace pippet::DesktopSettings {

namespace {

// Maps a permission pane's id to a desktop program and starts it. The microphone id is the one
// accepted; hasPage() and openPage() turn down other ids before looking for a program. Both search
// through soundSettingsCommand() afresh, so a program installed meanwhile is found.
const QString microphonePane = QStringLiteral("Privacy_Microphone");

}  // namespace

QStringList soundSettingsCommand() {
    const QStringList candidates[] = {
        {QStringLiteral("pavucontrol"), QStringLiteral("--tab=4")},
        {QStringLiteral("gnome-control-center"), QStringLiteral("sound")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")},
        {QStringLiteral("pavucontrol-qt")},
    };
    // Order is preference. The name is replaced by the path found and the arguments stay, as in
    // {"/usr/bin/gnome-control-center", "sound"}.
    for (const QStringList& command : candidates) {
        const QString program = QStandardPaths::findExecutable(command.first());
        if (program.isEmpty()) continue;
        QStringList found = command;
        found.first() = program;
        return found;
    }
    return {};
}

bool hasPage(const QString& pane) {
    return pane == microphonePane && !soundSettingsCommand().isEmpty();
}

bool openPage(const QString& pane) {
    if (pane != microphonePane) return false;
    QStringList command = soundSettingsCommand();
    // takeFirst() needs a non-empty list.
    if (command.isEmpty()) return false;
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

}  // namespace pippet::DesktopSettings
