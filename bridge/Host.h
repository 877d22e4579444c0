// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/Event.h"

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

}  // namespace pippet
