// SPDX-License-Identifier: MIT
#include "shared/EventKind.h"

namespace pippet {

// Converts event kinds to their text and back. This switch is the one place that holds the
// spelling, as eventKindFromRaw compares the text with rawValue of each kind in allEventKinds. A
// new kind therefore needs a case here and a place in that array to work both ways.
std::string_view rawValue(EventKind kind) {
    switch (kind) {
        case EventKind::attach:
            return "attach";
        case EventKind::detach:
            return "detach";
        case EventKind::sessionStart:
            return "sessionStart";
        case EventKind::prompt:
            return "prompt";
        case EventKind::tool:
            return "tool";
        case EventKind::toolDone:
            return "toolDone";
        case EventKind::toolFailed:
            return "toolFailed";
        case EventKind::notify:
            return "notify";
        case EventKind::stop:
            return "stop";
        case EventKind::stopFailed:
            return "stopFailed";
        case EventKind::sessionEnd:
            return "sessionEnd";
        case EventKind::emote:
            return "emote";
        case EventKind::icon:
            return "icon";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::optional<EventKind> eventKindFromRaw(std::string_view raw) {
    for (EventKind kind : allEventKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

}  // namespace pippet
