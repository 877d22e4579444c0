// SPDX-License-Identifier: MIT
// Writes every dev.hollin.pippet.event signal on the session bus to standard output as one JSON object per
// line, so the end-to-end tests can check what pipctl told the application. The first line, "ready",
// says the match is in place.
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// One line per signal: the a{ss} entries as they arrived; a signal of another shape is recorded as such.
int onEvent(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* out = static_cast<FILE*>(userdata);
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    const char* signature = sd_bus_message_get_signature(m, 1);
    bool wellFormed = signature != nullptr && std::strcmp(signature, "a{ss}") == 0;
    if (wellFormed && sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{ss}") > 0) {
        for (;;) {
            int r = sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "ss");
            if (r <= 0) {
                wellFormed = r == 0;
                break;
            }
            const char* key = nullptr;
            const char* value = nullptr;
            if (sd_bus_message_read(m, "ss", &key, &value) < 0 || sd_bus_message_exit_container(m) < 0) {
                wellFormed = false;
                break;
            }
            if (line.contains(key)) line["_duplicate"] = key;
            line[key] = value;
        }
        sd_bus_message_exit_container(m);
    } else {
        wellFormed = false;
    }
    if (!wellFormed) line["_bad_signature"] = signature != nullptr ? signature : "";
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return 0;
}

}  // namespace

int main() {
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r < 0) {
        std::fprintf(stderr, "cannot connect to the session bus: %s\n", std::strerror(-r));
        return 1;
    }
    r = sd_bus_match_signal(bus, nullptr, nullptr, "/dev/hollin/pippet", "dev.hollin.pippet", "event",
                            onEvent, stdout);
    if (r < 0) {
        std::fprintf(stderr, "cannot add the signal match: %s\n", std::strerror(-r));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Runs until the test ends it with a signal; every line is already flushed.
    for (;;) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            std::fprintf(stderr, "bus failure: %s\n", std::strerror(-r));
            return 1;
        }
        if (r > 0) continue;
        r = sd_bus_wait(bus, UINT64_MAX);
        if (r < 0 && r != -EINTR) {
            std::fprintf(stderr, "bus failure: %s\n", std::strerror(-r));
            return 1;
        }
    }
}
