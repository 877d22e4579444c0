// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Starts the application in the background: D-Bus activation first; when the bus cannot do it, the
// command of the D-Bus service file the application leaves in $XDG_DATA_HOME/dbus-1/services.
namespace pippet::AppLauncher {

// How long pipctl waits for the bus to report the application running: the slash command waits
// for us, and a slow start goes on without us anyway.
inline constexpr uint64_t activationTimeoutUsec = 1000000;

// The service file of the application in the data home.
std::filesystem::path serviceFile();

// The Exec= command of a D-Bus service file split into arguments, read as dbus-daemon reads it: the
// first of each key in the first [D-BUS Service] group, escapes, quotes, backslashes, comments and
// blanks as the bus takes them. Nothing from a file the bus refuses (a syntax error anywhere, no Name=
// or no Exec=), one whose Name= is not ours, a command holding a control character other than a tab
// between words, or a program that is not an absolute path.
std::optional<std::vector<std::string>> serviceCommand(std::string_view serviceFileText);

// Of an environment ("NAME=value" entries), what a desktop application needs, as the bus would
// start it: display, X authority, bus address, XDG folders, home, user, locale, path. Nothing of
// the Claude Code session it was called from (service URLs, debug switches, LD_*, proxies) passes.
std::vector<std::string> desktopEnvironment(const char* const* environment);

// Runs the command with no shell from "/" with `environment`, in its own session, detached from our
// standard streams and never our child for long. False when it could not be forked.
bool spawnDetached(const std::vector<std::string>& command, const std::vector<std::string>& environment);

void launchApp();

}  // namespace pippet::AppLauncher
