// SPDX-License-Identifier: MIT
#include "bridge/SessionBus.h"

#include <dlfcn.h>
#include <systemd/sd-bus.h>

#include <cerrno>

#include "bridge/Text.h"

namespace pippet::SessionBus {

namespace {

// libsystemd and the six libraries it needs cost more to map than all the rest of a hook run, and
// most hook runs send nothing (no widget for the session, or the application not running): load
// it on first use only.
struct Api {
    decltype(&sd_bus_open_user) openUser = nullptr;
    decltype(&sd_bus_message_new_signal) newSignal = nullptr;
    decltype(&sd_bus_message_open_container) openContainer = nullptr;
    decltype(&sd_bus_message_append) append = nullptr;
    decltype(&sd_bus_message_close_container) closeContainer = nullptr;
    decltype(&sd_bus_send) send = nullptr;
    decltype(&sd_bus_message_unref) unrefMessage = nullptr;
    decltype(&sd_bus_flush) flush = nullptr;
    decltype(&sd_bus_flush_close_unref) flushCloseUnref = nullptr;
    decltype(&sd_bus_set_method_call_timeout) setMethodCallTimeout = nullptr;
    decltype(&sd_bus_call_method) callMethod = nullptr;
    decltype(&sd_bus_error_free) errorFree = nullptr;
    decltype(&sd_bus_error_has_names_sentinel) errorHasNames = nullptr;

    bool complete() const {
        return openUser && newSignal && openContainer && append && closeContainer && send && unrefMessage &&
               flush && flushCloseUnref && setMethodCallTimeout && callMethod && errorFree && errorHasNames;
    }
};

template <typename Function>
void bind(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

const Api* api() {
    static const Api* loaded = []() -> const Api* {
        void* library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static Api functions;
        bind(library, functions.openUser, "sd_bus_open_user");
        bind(library, functions.newSignal, "sd_bus_message_new_signal");
        bind(library, functions.openContainer, "sd_bus_message_open_container");
        bind(library, functions.append, "sd_bus_message_append");
        bind(library, functions.closeContainer, "sd_bus_message_close_container");
        bind(library, functions.send, "sd_bus_send");
        bind(library, functions.unrefMessage, "sd_bus_message_unref");
        bind(library, functions.flush, "sd_bus_flush");
        bind(library, functions.flushCloseUnref, "sd_bus_flush_close_unref");
        bind(library, functions.setMethodCallTimeout, "sd_bus_set_method_call_timeout");
        bind(library, functions.callMethod, "sd_bus_call_method");
        bind(library, functions.errorFree, "sd_bus_error_free");
        bind(library, functions.errorHasNames, "sd_bus_error_has_names_sentinel");
        return functions.complete() ? &functions : nullptr;
    }();
    return loaded;
}

}  // namespace

bool sendEvent(const Event::UserInfo& info) {
    const Api* sd = api();
    if (!sd) return false;
    sd_bus* bus = nullptr;
    if (sd->openUser(&bus) < 0) return false;
    sd_bus_message* message = nullptr;
    int r = sd->newSignal(bus, &message, objectPath, interface, member);
    if (r >= 0) r = sd->openContainer(message, 'a', "{ss}");
    for (const auto& [key, value] : info) {
        if (r < 0) break;
        r = sd->append(message, "{ss}", Text::forBus(key).c_str(), Text::forBus(value).c_str());
    }
    if (r >= 0) r = sd->closeContainer(message);
    if (r >= 0) r = sd->send(bus, message, nullptr);
    sd->unrefMessage(message);
    // Waits until the signal is written, so it is not lost when we exit right after. sd-bus gives up
    // its wait when a signal handler runs: a hook asked to end (SIGTERM) while the bus is slow to
    // answer still sends, until its clock runs out.
    while (r >= 0 && sd->flush(bus) == -EINTR) {
    }
    sd->flushCloseUnref(bus);
    return r >= 0;
}

StartResult startService(const char* name, uint64_t timeoutUsec) {
    const Api* sd = api();
    if (!sd) return StartResult::failed;
    sd_bus* bus = nullptr;
    if (sd->openUser(&bus) < 0) return StartResult::failed;
    sd->setMethodCallTimeout(bus, timeoutUsec);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd->callMethod(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "StartServiceByName", &error, &reply, "su", name, 0u);
    StartResult result = StartResult::started;
    if (r < 0) {
        const bool waiting = r == -ETIMEDOUT || sd->errorHasNames(&error, SD_BUS_ERROR_NO_REPLY,
                                                                  SD_BUS_ERROR_TIMEOUT, nullptr) > 0;
        result = waiting ? StartResult::noAnswer : StartResult::failed;
    }
    sd->errorFree(&error);
    sd->unrefMessage(reply);
    sd->flushCloseUnref(bus);
    return result;
}

}  // namespace pippet::SessionBus
