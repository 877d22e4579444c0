// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "session/EventIntake.h"

struct sd_bus;

namespace pippet {

// Reads the session events from the bus on a thread of its own, on a connection of its own, and
// hands them to an intake. The socket is always read as fast as messages come: each message is
// checked and freed at once, so no flood can make the bus stop delivering to us, and nothing the
// interface thread does can hold messages back.
class BusEventReader {
public:
    // Connects to the bus at `address`, or the session bus when empty, and listens for the event
    // signal at `path`, `interface`, `member`. Null when the bus cannot be reached; `error` says why.
    static std::unique_ptr<BusEventReader> start(const std::string& address, const char* path,
                                                 const char* interface, const char* member,
                                                 EventIntake& intake, std::string& error);
    ~BusEventReader();
    BusEventReader(const BusEventReader&) = delete;
    BusEventReader& operator=(const BusEventReader&) = delete;

private:
    BusEventReader(sd_bus* bus, EventIntake& intake, int stopFd);
    void run();

    sd_bus* m_bus;
    EventIntake& m_intake;
    int m_stopFd;
    std::thread m_thread;
};

}  // namespace pippet
