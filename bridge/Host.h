// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/Event.h"
#include "shared/Attachment.h"

namespace pippet {

// What pipctl asks of the system beyond the data directory: the process table, the environment,
// the session bus. SystemHost is the real one; tests and fuzzers bring their own, so nothing they
// run touches the bus or depends on the processes around them.
class Host {
public:
    virtual ~Host() = default;

    virtual int32_t parentPid() = 0;
    // Nothing when the table has no entry or the parent id is 0 or less.
    virtual std::optional<int32_t> parentOf(int32_t pid) = 0;
    virtual std::string processName(int32_t pid) = 0;
    // When the process started (Proc::startTime); nothing when unknown.
    virtual std::optional<uint64_t> startTime(int32_t) { return std::nullopt; }
    // EPERM counts as alive.
    virtual bool alive(int32_t pid) = 0;
    virtual bool isAppRunning() = 0;

    virtual std::optional<std::string> env(const char* name) = 0;
    virtual std::filesystem::path home() = 0;
    virtual std::filesystem::path currentDir() = 0;

    // Sends the event to the application; a lost event is not reported.
    virtual void post(const Event& event) = 0;
    // Starts the application in the background; a failure is not reported.
    virtual void launchApp() = 0;
};

// The record of the session above process `from`, found through the host's process table.
inline std::optional<Attachment> ownerRecord(Host& host, int32_t from) {
    return Attachment::owner(from,
                             Attachment::Processes{[&host](int32_t pid) { return host.parentOf(pid); },
                                                   [&host](int32_t pid) { return host.processName(pid); },
                                                   [&host](int32_t pid) { return host.startTime(pid); }});
}

// The record of the session that started pipctl.
inline std::optional<Attachment> ownerRecord(Host& host) {
    return ownerRecord(host, host.parentPid());
}

}  // namespace pippet
