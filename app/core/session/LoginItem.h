// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

// Starting the application at login: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/dev.hollin.pippet.desktop (default ~/.config/autostart).
namespace pippet::LoginItem {

std::filesystem::path file();

// The entry exists and the desktop has not switched it off (Hidden=true or
// X-GNOME-Autostart-enabled=false, as session settings write when the user turns it off there).
bool enabled();

// Writes (true) or removes (false) the entry for `program`. The error's description on failure.
std::optional<QString> setEnabled(bool enabled, const QString& program);

// The Exec value for one program path, quoted and escaped by the desktop entry rules (run through
// /bin/sh when it holds a "%"); nothing when the path cannot be written there (a control character).
std::optional<QString> execLine(const QString& program);

}  // namespace pippet::LoginItem
