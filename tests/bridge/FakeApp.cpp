// SPDX-License-Identifier: MIT
// Stands in for the application when a test starts it: takes the bus name dev.hollin.pippet and leaves.
// With a file name as argument it first writes its working folder and environment there, a line each.
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc > 1) {
        std::ofstream report(argv[1]);
        char folder[4096] = {};
        report << (::getcwd(folder, sizeof folder) ? folder : "?") << '\n';
        for (char** entry = environ; *entry; ++entry) report << *entry << '\n';
    }
    sd_bus* bus = nullptr;
    // Started by the bus: the starter address; started by pipctl: the session bus it inherited.
    if (const char* starter = std::getenv("DBUS_STARTER_ADDRESS")) {
        if (sd_bus_new(&bus) < 0) return 1;
        sd_bus_set_address(bus, starter);
        sd_bus_set_bus_client(bus, 1);
        if (sd_bus_start(bus) < 0) return 1;
    } else if (sd_bus_open_user(&bus) < 0) {
        return 1;
    }
    const int r = sd_bus_request_name(bus, "dev.hollin.pippet", 0);
    sd_bus_flush_close_unref(bus);
    return r < 0 ? 1 : 0;
}
