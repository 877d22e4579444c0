// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace pippet {

// What happened in a session; the raw value is the case name.
enum class EventKind {
    attach,
    detach,
    sessionStart,
    prompt,
    tool,
    toolDone,
    toolFailed,
    notify,
    stop,
    stopFailed,
    sessionEnd,
    emote,
    icon,
};

inline constexpr std::array<EventKind, 13> allEventKinds = {
    EventKind::attach, EventKind::detach,     EventKind::sessionStart, EventKind::prompt,
    EventKind::tool,   EventKind::toolDone,   EventKind::toolFailed,   EventKind::notify,
    EventKind::stop,   EventKind::stopFailed, EventKind::sessionEnd,   EventKind::emote,
    EventKind::icon,
};

std::string_view rawValue(EventKind kind);
// Exact, case-sensitive match; nothing for any other text.
std::optional<EventKind> eventKindFromRaw(std::string_view raw);

}  // namespace pippet
