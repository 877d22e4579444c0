// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shared/EventKind.h"

namespace pippet {

// One session event for the application, sent as the D-Bus signal dev.hollin.pippet.event.
struct Event {
    using UserInfo = std::vector<std::pair<std::string, std::string>>;

    EventKind kind = EventKind::attach;
    int32_t pid = 0;
    std::string session;
    std::string detail;
    std::map<std::string, std::string> extra;

    bool operator==(const Event&) const = default;

    // "kind", "pid", "session", "detail", then each extra whose key is not one of those four.
    UserInfo userInfo() const;
};

}  // namespace pippet
