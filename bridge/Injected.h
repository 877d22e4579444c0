// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pippet {

class Host;

// What pipctl has already told one Claude Code session, kept in "sessions/<id>" because every
// hook runs as a fresh process.
struct Injected {
    bool emotions = false;   // the emotions text was given
    bool character = false;  // the persona was given and is in force

    bool operator==(const Injected&) const = default;

    // The session id keeping only letters, numbers, "-" and "_"; "unknown" when nothing is left.
    static std::filesystem::path url(std::string_view session);
    static Injected load(std::string_view session);
    // Written whole and atomically; a failure is ignored.
    void save(std::string_view session) const;
    std::string encode() const;
};

inline constexpr std::string_view closingNote =
    "The Pippet widget has been closed: stop calling the emote tool until told otherwise.";
inline constexpr std::string_view characterOffNote =
    "Character mode is off: drop the persona given earlier and reply in your normal style.";
inline constexpr std::string_view characterOnOpening =
    "Character mode is on. Keep this persona in every reply until told otherwise; it does not lower the "
    "quality or accuracy of your work.\n\n<character>\n";
inline constexpr std::string_view characterOnClosing = "\n</character>";

// A prompt file trimmed of white space and line breaks; nothing when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& path);

// What to add to the session's context now, recording what it has been told. `fresh` for a session
// just starting; `shown` when its widget can show emotions. Nothing when there is nothing to add.
std::optional<std::string> reconcile(std::string_view session, bool fresh, bool shown);

// The hook output that hands `context` to Claude Code; empty when there is no context.
std::string emitContext(std::string_view event, const std::optional<std::string>& context);

// Deletes context records untouched for 14 days and attachment records of dead processes.
void pruneSessions(Host& host);

}  // namespace pippet
