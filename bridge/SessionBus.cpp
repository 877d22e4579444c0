// SPDX-License-Identifier: MIT
#include "bridge/SessionBus.h"

#include <systemd/sd-bus.h>

#include <cerrno>

#include "bridge/Text.h"

namespace pippet::SessionBus {

bool sendEvent(const Event::UserInfo& info) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return false;
    sd_bus_message* message = nullptr;
    int r = sd_bus_message_new_signal(bus, &message, objectPath, interface, member);
    if (r >= 0) r = sd_bus_message_open_container(message, 'a', "{ss}");
    for (const auto& [key, value] : info) {
        if (r < 0) break;
        r = sd_bus_message_append(message, "{ss}", Text::forBus(key).c_str(), Text::forBus(value).c_str());
    }
    if (r >= 0) r = sd_bus_message_close_container(message);
    if (r >= 0) r = sd_bus_send(bus, message, nullptr);
    sd_bus_message_unref(message);
    // Waits until the signal is written, so it is not lost when we exit right after.
    sd_bus_flush_close_unref(bus);
    return r >= 0;
}

StartResult startService(const char* name, uint64_t timeoutUsec) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return StartResult::failed;
    sd_bus_set_method_call_timeout(bus, timeoutUsec);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "StartServiceByName", &error, &reply, "su", name, 0u);
    StartResult result = StartResult::started;
    if (r < 0) {
        const bool waiting = r == -ETIMEDOUT || sd_bus_error_has_names(&error, SD_BUS_ERROR_NO_REPLY,
                                                                         SD_BUS_ERROR_TIMEOUT);
        result = waiting ? StartResult::noAnswer : StartResult::failed;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    return result;
}

}  // namespace pippet::SessionBus
