// SPDX-License-Identifier: MIT
#include "bridge/Event.h"

namespace pippet {

// Flattens the event into ordered string pairs. An extra named like a fixed field is dropped, so
// "pid" appears once; the others follow in the map's key order.
Event::UserInfo Event::userInfo() const {
    UserInfo info;
    info.reserve(4 + extra.size());
    info.emplace_back("kind", std::string(rawValue(kind)));
    info.emplace_back("pid", std::to_string(pid));
    info.emplace_back("session", session);
    info.emplace_back("detail", detail);
    for (const auto& [key, value] : extra) {
        if (key == "kind" || key == "pid" || key == "session" || key == "detail") continue;
        info.emplace_back(key, value);
    }
    return info;
}

}  // namespace pippet
