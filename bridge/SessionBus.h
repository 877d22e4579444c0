// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "bridge/Event.h"

// The user's D-Bus session bus, through sd-bus: the event signal and starting the application.
namespace pippet::SessionBus {

inline constexpr const char* objectPath = "/dev/hollin/pippet";
inline constexpr const char* interface = "dev.hollin.pippet";
inline constexpr const char* member = "event";

// Sends the signal dev.hollin.pippet.event with the user information as its one a{ss} argument.
// False when no bus could be reached or the message could not be built.
bool sendEvent(const Event::UserInfo& info);

enum class StartResult {
    started,   // the service runs (it was started, or already ran)
    noAnswer,  // the bus is still starting it after the wait
    failed,    // no bus, no such service, or it could not be spawned
};

// StartServiceByName, waiting at most `timeoutUsec` for the bus to report the service running.
StartResult startService(const char* name, uint64_t timeoutUsec);

}  // namespace pippet::SessionBus
