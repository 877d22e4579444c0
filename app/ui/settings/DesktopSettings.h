// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The desktop's own settings pages behind the permission rows. Only sound input has one on Linux
// desktops (the microphone row); speech recognition and typing have no page to open.
namespace pippet::DesktopSettings {

// The program and arguments that show the sound settings, the first one installed of those the
// usual desktops ship; empty when none is.
QStringList soundSettingsCommand();

bool hasPage(const QString& pane);
// Starts the page's program, detached; false when there is none or it did not start.
bool openPage(const QString& pane);

}  // namespace pippet::DesktopSettings
