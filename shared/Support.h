// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

// Identity of the application and the data directory both programs meet in.
namespace pippet::Support {

inline constexpr std::string_view bundleID = "dev.hollin.pippet";
inline constexpr std::string_view eventName = "dev.hollin.pippet.event";

// $XDG_DATA_HOME/Pippet (default ~/.local/share/Pippet), worked out once on first use.
const std::filesystem::path& dir();

std::filesystem::path settings();         // "settings.json"
std::filesystem::path pid();              // "app.pid"
std::filesystem::path helper();           // "pipctl"
std::filesystem::path catalog();          // "catalog.json"
std::filesystem::path emotionsPrompt();   // "emotions.md"
std::filesystem::path characterPrompt();  // "character.md"
std::filesystem::path keys();             // "keys.json"
std::filesystem::path sessions();         // folder "sessions"
std::filesystem::path attached();         // folder "attached"

// Creates "sessions" and "attached" with every missing parent; failures are ignored.
void ensureDir();

// Whether the pid file names a process we may signal (EPERM counts as not running).
bool isAppRunning();

// The data directory as the environment names it now, without caching or override.
std::filesystem::path defaultDir();

// Tests point the data directory elsewhere before (or instead of) the first use of dir().
void overrideDirForTesting(const std::filesystem::path& dir);

}  // namespace pippet::Support
